/*
 * Does nothing: on Linux no change is ever posted.
 */
#include "regionalsettings.h"

void ReportRegionalSettingsChanges(QCoreApplication &) {}
