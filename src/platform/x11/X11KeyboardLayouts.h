// Keyboard layouts of the X server's keyboard: the configured list (_XKB_RULES_NAMES), the
// active group and group locking. Installed into the platform services by installX11Services.
#pragma once

#include "platform/Platform.h"

namespace tessaron::platform {

class X11KeyboardLayouts final : public KeyboardLayouts {
public:
    std::vector<KeyboardLayout> installed() override;
    quint32 current() override;
    bool activate(quint32 layoutId) override;
};

}  // namespace tessaron::platform
