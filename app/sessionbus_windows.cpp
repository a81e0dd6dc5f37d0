#include "sessionbus.h"

namespace dunvari {

// Windows' assistive technology needs no bus.
void SettleSessionBus() {}

} // namespace dunvari
