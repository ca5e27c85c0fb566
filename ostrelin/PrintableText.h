#pragma once
// Text as the exam-management program shows it: on a terminal, in a message, in a
// CSV file or a table. Text that came from a file may hold characters that drive a
// terminal or hide what it says; they are named, never passed on.
#include <QString>
#include <QVariant>

namespace ostrelin {

// A character that does not belong in text a teacher reads or a student types: the
// C0 and C1 control characters, DEL, Unicode's format characters (direction marks,
// zero-width spaces and joiners, a byte-order mark inside the text, soft hyphens)
// and the line and paragraph separators. A line break (LF) counts only when it is
// not allowed where the text goes.
bool isControlCharacter(char32_t c, bool lineBreakAllowed);

// `text` as it may be shown in a message on a terminal: control characters as
// <U+001B> (so no escape sequence reaches the terminal), line breaks and tabs as
// \n and \t, and cut to `maxLength` characters.
QString printable(const QString &text, int maxLength = 60);

// A stored value as a CSV file or a table shows it: a number in its plain shortest
// form (955, 47.5), nothing for a null.
QString fieldText(const QVariant &value);

} // namespace ostrelin
