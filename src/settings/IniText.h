// The INI text model under the settings store: finding and changing key=value pairs and
// list sections in the whole text of a file, keeping every other byte. Used by SettingsStore
// and by the language files.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tessaron::settings {

// Line ends as the store handles them: CR LF pairs become LF (lone CRs stay).
QString normalizeLineEnds(const QString& text);

// The value of `key` in `section` (both without regard to case; the first section of that
// name and its first such key). Blanks around the value are dropped, then one pair of
// enclosing double quotes. nullopt when the section or key is absent.
std::optional<QString> iniValue(const QString& text, QStringView section, QStringView key);

// The text with `key` in `section` set to `value`: the key's line is replaced, or a line is
// added at the end of the section, or the section is appended at the end of the text.
QString withIniValue(const QString& text, QStringView section, QStringView key, QStringView value);

// The text without `key` in `section` (without the whole section when `key` is empty).
QString withoutIniKey(const QString& text, QStringView section, QStringView key);

// List sections: a header line "[name]" at the start of the text or after a line end; the
// body runs to the next line that starts with "[" or to the end of the text.
// The body of the first such section, trailing line ends dropped; empty when absent.
QString listSectionBody(const QString& text, QStringView section);
// The text with the first such section's body replaced (or the section appended after one
// empty line). An empty body for an absent section leaves the text unchanged.
QString withListSectionBody(const QString& text, QStringView section, const QString& body);

}  // namespace tessaron::settings
