#include "ui/xdisplayprobe.h"

#include <xcb/xcb.h>

namespace ui {

bool XDisplayReachable(const char* display) {
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // also frees the error object of a failed connect
  return reachable;
}

}  // namespace ui
