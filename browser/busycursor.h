#pragma once

// The wait cursor while a listing holds the window.

#include <QGuiApplication>

namespace dunvari {

// The wait cursor for as long as a listing runs: the window is blocked meanwhile, and the cursor
// tells the user why. It is set when the listing starts, not after a delay: the listing holds the
// event loop, so no timer could fire while it runs. A listing that ends at once puts it back
// before the event loop runs again, so nothing flickers.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace dunvari
