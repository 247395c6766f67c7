/*
 * Checks that latinVirtualKey maps the keycodes of function keys and a letter to fixed virtual
 * keys, and that virtualKeyFromKeysym maps a function-key keysym the same way.
 */
#include "platform/LatinKeys.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

using namespace tessaron;

TEST(LatinKeys, FunctionKeysKeepTheirNumberWhateverTheModifiersType)
{
    const struct {
        const char* name;
        uint32_t keycode;  // evdev + 8
        int expected;
    } cases[] = {
        {"F1", 67, platform::vk::F1},
        {"F9, which Ctrl+Alt turns into a console switch", 75, platform::vk::F9},
        {"F12", 96, platform::vk::F12},
        {"the letter key Q", 24, 'Q'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::latinVirtualKey(c.keycode), c.expected) << c.name;
    // The keysym route is checked on its own, with F10 given as an XKB keysym instead of a
    // keycode.
    EXPECT_EQ(platform::virtualKeyFromKeysym(XKB_KEY_F10), platform::vk::F10);
}
