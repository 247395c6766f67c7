// The program's other windows on the X server, found and driven through xcb: the window
// manager's _NET_CLIENT_LIST (else the root's children), WM_CLASS, captions, and the
// activate / minimise / WM_DELETE_WINDOW requests.
#pragma once

#include "platform/Platform.h"

struct xcb_connection_t;

namespace tessaron::platform {

class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem() = default;
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    bool available() override;
    std::vector<WindowInfo> topLevelWindows() override;
    Status activate(quint32 window) override;
    Status minimize(quint32 window) override;
    Status close(quint32 window) override;

private:
    bool connect();
    quint32 atom(const char* name);
    void sync();
    xcb_connection_t* connection_ = nullptr;
    quint32 root_ = 0;
    bool triedConnect_ = false;
};

}  // namespace tessaron::platform
