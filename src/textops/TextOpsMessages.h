// The texts that line operations, case and layout commands, and text macros show: items of
// the message lists by name, and four texts of our own (fixed captions of the catalogue). Called by the text commands.
#pragma once

#include "settings/Messages.h"

#include <QString>

namespace tessaron::textops::messages {

inline QString msg4Item3NoSelection() { return settings::GetMessage(u"Msg_4", 3); }
inline QString msg8Item3InsertAtBegin() { return settings::GetMessage(u"Msg_8", 3); }
inline QString msg8Item4DeleteAtBegin() { return settings::GetMessage(u"Msg_8", 4); }
inline QString msg8Item5InsertAtEnd() { return settings::GetMessage(u"Msg_8", 5); }
inline QString msg8Item6DeleteAtEnd() { return settings::GetMessage(u"Msg_8", 6); }
inline QString msg8Item7MacrosAllowed() { return settings::GetMessage(u"Msg_8", 7); }
inline QString msg11Item13LineOperation() { return settings::GetMessage(u"Msg_11", 13); }
// "%1" = the path.
inline QString msgP1Item9CannotRead() { return settings::GetMessage(u"MsgP_1", 9); }

// Texts of our own, for failures the message lists have no item for.
inline QString aliasCycle() { return settings::GetFixedCaption(u"MacroAliasCycle"); }  // "%1" = the alias
inline QString aliasTooDeep() { return settings::GetFixedCaption(u"MacroAliasTooDeep"); }  // "%1" = the alias
inline QString macroTooLong() { return settings::GetFixedCaption(u"MacroTooLong"); }  // "%1" = the macro name
inline QString replNameWithSemicolon() { return settings::GetFixedCaption(u"ReplNameWithSemicolon"); }  // "%1" = the name
inline QString operationInterrupted() { return settings::GetFixedCaption(u"OperationInterrupted"); }

}  // namespace tessaron::textops::messages
