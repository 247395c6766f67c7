// The texts that line operations, case and layout commands, text macros and undo show, each
// named by its message list and item. Called by the text commands; the message catalogue
// replaces these with GetMessage(list, item) once it is in place.
#pragma once

#include <QString>

namespace tessaron::textops::messages {

// "|" in the catalogue's texts stands for a line break; here the breaks are written out.
inline QString msg4Item3NoSelection()  // Msg_4 item 3
{
    return QStringLiteral("Не выделен текст для выполнения операции!\r\n\r\nВыполнить операцию для всего текста?");
}
inline QString msg8Item3InsertAtBegin()  // Msg_8 item 3
{
    return QStringLiteral("Добавить указанный текст в начало выделенных строкабзацев (абзацев)?");
}
inline QString msg8Item4DeleteAtBegin()  // Msg_8 item 4
{
    return QStringLiteral("Удалить  указанный текст в начале выделенныхстрок (абзацев)?");
}
inline QString msg8Item5InsertAtEnd()  // Msg_8 item 5
{
    return QStringLiteral("Добавить указанный текст в конец выделенных строк (абзацев)?");
}
inline QString msg8Item6DeleteAtEnd()  // Msg_8 item 6
{
    return QStringLiteral("Удалить  указанный текст в конце выделенных строк (абзацев)?");
}
inline QString msg8Item7MacrosAllowed()  // Msg_8 item 7
{
    return QStringLiteral("\r\n\r\nДопустимо указание макроподстановок (#...#).");
}
inline QString msg11Item11Undoing()  // Msg_11 item 11
{
    return QStringLiteral("Отмена изменений в тексте ...");
}
inline QString msg11Item12Redoing()  // Msg_11 item 12
{
    return QStringLiteral("Возврат изменений в тексте ...");
}
inline QString msg11Item13LineOperation()  // Msg_11 item 13
{
    return QStringLiteral("Выполнение операции над строками ...");
}
inline QString msgP1Item9CannotRead()  // MsgP_1 item 9, "%1" = the path
{
    return QStringLiteral("Не удалось прочитать содержимое файла '%1'!");
}

// Texts of our own, for failures the catalogue has no item for.
inline QString aliasCycle()  // "%1" = the alias
{
    return QStringLiteral("Макроподстановка '#%1#' ссылается сама на себя (через список подстановок) и не раскрыта.");
}
inline QString aliasTooDeep()  // "%1" = the alias
{
    return QStringLiteral("Слишком глубокая вложенность макроподстановок в '#%1#': подстановка не раскрыта.");
}
inline QString macroTooLong()  // "%1" = the macro name
{
    return QStringLiteral("Макроподстановка '#%1#' дает слишком длинный текст и не раскрыта.");
}
inline QString operationInterrupted()
{
    return QStringLiteral("Операция прервана, текст не изменен.");
}

}  // namespace tessaron::textops::messages
