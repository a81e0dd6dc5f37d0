#pragma once

#include <QGuiApplication>

namespace dunvari {

// The wait cursor for as long as a listing runs: the window is blocked meanwhile, and the cursor
// tells the user why. It is set when the listing starts, as the program has no timers to wait
// with; a listing that ends at once puts it back before the event loop runs again, so nothing
// flickers.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace dunvari
