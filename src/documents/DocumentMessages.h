// The texts the document shows while it opens, saves and writes selections: items of the
// message lists by name, and texts of our own (built in, translated through the language file's
// section of fixed captions). Called by the document, its file loader, the selection files and
// the file dialogs.
#pragma once

#include "documents/SaveRules.h"
#include "settings/Messages.h"

#include <QString>

namespace tessaron::documents::messages {

using settings::FormatMessage;
using settings::GetMessage;

// ---- the caption and the mode label ----
inline QString msg0Item1Changed() { return GetMessage(u"Msg_0", 1); }
inline QString msg0Item2New() { return GetMessage(u"Msg_0", 2); }
// Items 3 to 9: the mode labels (documents/DocumentModes: ModeLabelItem).
inline QString msg0ModeLabel(int item) { return GetMessage(u"Msg_0", item); }
// "Безымянный." followed by the extension.
inline QString msg3Item5Untitled() { return GetMessage(u"Msg_3", 5); }

// ---- opening ----
inline QString msg0Item0Loading(const QString& path) { return FormatMessage(GetMessage(u"Msg_0", 0), path); }
inline QString msg6Item1NotFound(const QString& name) { return FormatMessage(GetMessage(u"Msg_6", 1), name); }
inline QString msg3Item10OpenFailed(const QString& path) { return FormatMessage(GetMessage(u"Msg_3", 10), path); }
inline QString msgP1Item4StartFailed(const QString& program) { return FormatMessage(GetMessage(u"MsgP_1", 4), program); }
inline QString msgP1Item9CannotRead(const QString& path) { return FormatMessage(GetMessage(u"MsgP_1", 9), path); }
// The status text of a file that opened with wrapping off for its size.
inline QString msg8Item14WrapHeldForSize() { return GetMessage(u"Msg_8", 14); }

// ---- the question about changes ----
inline QString msg3Item1SaveChanges(const QString& path) { return FormatMessage(GetMessage(u"Msg_3", 1), path); }

// ---- saving ----
inline QString msg8Item8Saving(const QString& path) { return FormatMessage(GetMessage(u"Msg_8", 8), path); }
inline QString msg3Item11SaveFailed(const QString& path) { return FormatMessage(GetMessage(u"Msg_3", 11), path); }
inline QString msgP1Item5ReadOnly() { return GetMessage(u"MsgP_1", 5); }
inline QString msg9Item0OneAttribute() { return GetMessage(u"Msg_9", 0); }
inline QString msg9Item1SeveralAttributes() { return GetMessage(u"Msg_9", 1); }
// "%1" the path, "%2" the attributes.
inline QString msg9Item2AttributeQuestion() { return GetMessage(u"Msg_9", 2); }
inline QString msg9Item3NoSource(const QString& source, const QString& target)
{
    return FormatMessage(GetMessage(u"Msg_9", 3), source, target);
}
inline QString msg9Item4WebPicture(const QString& path) { return FormatMessage(GetMessage(u"Msg_9", 4), path); }
inline QString msg9Item5NoBackup(const QString& path, const QString& reason)
{
    return FormatMessage(GetMessage(u"Msg_9", 5), path, reason);
}
inline QString msg9Item6ViewModeSave() { return GetMessage(u"Msg_9", 6); }
inline QString msg9Item7Exists(const QString& path) { return FormatMessage(GetMessage(u"Msg_9", 7), path); }
inline QString msg9Item8CopyOntoItself(const QString& path) { return FormatMessage(GetMessage(u"Msg_9", 8), path); }
inline QString msg4Item3NoSelection() { return GetMessage(u"Msg_4", 3); }

// ---- the file dialogs ----
inline QString msg6Item4OpenTitle() { return GetMessage(u"Msg_6", 4); }
inline QString msg9Item9SaveAsTitle() { return GetMessage(u"Msg_9", 9); }
inline QString msg11Item4InsertFileTitle() { return GetMessage(u"Msg_11", 4); }
// The titles of "Сохранить выделенное", "Добавить выделенное" and "Добавить выделенное с новой
// строки" (items 5 to 7).
inline QString msg11SelectionTitle(SaveMode mode) { return GetMessage(u"Msg_11", 4 + int(mode)); }
inline QString msg3Item7AllFiles(const QString& pattern) { return FormatMessage(GetMessage(u"Msg_3", 7), pattern); }
inline QString msg3Item8FilesOfType(const QString& pattern) { return FormatMessage(GetMessage(u"Msg_3", 8), pattern); }
inline QString msgP1Item0Encoding() { return GetMessage(u"MsgP_1", 0); }
inline QString msgP1Item1Preview() { return GetMessage(u"MsgP_1", 1); }
inline QString msg1Item7Automatic() { return GetMessage(u"Msg_1", 7); }

// ---- texts of our own ----
namespace detail {
// "|" stands for a line break, as in the message lists.
inline QString own(QStringView key) { return settings::GetFixedCaption(key).replace(QLatin1Char('|'), QLatin1Char('\n')); }
}  // namespace detail

// The caption's mark of a text whose load was stopped.
inline QString partlyLoaded() { return settings::GetFixedCaption(u"DocPartlyLoaded"); }
inline QString loadStopped() { return detail::own(u"DocLoadStopped"); }
inline QString notRtf() { return detail::own(u"DocNotRtf"); }
inline QString rtfCutOff() { return detail::own(u"DocRtfCutOff"); }
inline QString noMemory(qint64 fileBytes) { return FormatMessage(detail::own(u"DocNoMemory"), QString::number(fileBytes)); }
inline QString lineTooLong(qint64 limitMegabytes)
{
    return FormatMessage(detail::own(u"DocLineTooLong"), QString::number(limitMegabytes));
}
inline QString unencodable(const QString& encoding, qint64 count, QChar first)
{
    return FormatMessage(detail::own(u"DocUnencodable"), encoding, QString::number(count), QString(first));
}
inline QString undefinedBytes(const QString& path, qint64 count)
{
    return FormatMessage(detail::own(u"DocUndefinedBytes"), path, QString::number(count));
}
inline QString mixedLineEnds(const QString& path) { return FormatMessage(detail::own(u"DocMixedLineEnds"), path); }
inline QString savePartlyLoaded(const QString& path) { return FormatMessage(detail::own(u"DocSavePartlyLoaded"), path); }
inline QString isFolder(const QString& path) { return FormatMessage(detail::own(u"DocIsFolder"), path); }
inline QString notRegularFile(const QString& path) { return FormatMessage(detail::own(u"DocNotRegularFile"), path); }
inline QString programNotRun(const QString& path) { return FormatMessage(detail::own(u"DocProgramNotRun"), path); }
inline QString foldersSkipped(const QString& names) { return FormatMessage(detail::own(u"DocFoldersSkipped"), names); }
inline QString textRefused() { return detail::own(u"DocTextRefused"); }
inline QString binaryFile() { return detail::own(u"DocBinary"); }
inline QString saveBinary(const QString& path) { return FormatMessage(detail::own(u"DocSaveBinary"), path); }
inline QString shownAsWritten(qint64 count) { return FormatMessage(detail::own(u"DocShownAsWritten"), QString::number(count)); }

}  // namespace tessaron::documents::messages
