// The texts the editor's own logic shows (the undo log's status line): items of the message
// lists by name. Called by the undo log.
#pragma once

#include "settings/Messages.h"

#include <QString>

namespace tessaron::editor::messages {

inline QString msg11Item11Undoing() { return settings::GetMessage(u"Msg_11", 11); }
inline QString msg11Item12Redoing() { return settings::GetMessage(u"Msg_11", 12); }

}  // namespace tessaron::editor::messages
