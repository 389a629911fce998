#pragma once
// Qt's own texts in Japanese (the colour dialog, the standard menus of the
// text fields, scroll bars and the banner, the standard buttons), whatever
// the user's locale: the program is Japanese throughout.
#include <QString>
#include <QTranslator>

#include <memory>

namespace ui {

// The folder Qt's own translation files are installed in.
QString QtTranslationsFolder();

// Loads folder's qtbase_ja.qm (by that name, never by the locale) and
// installs it in the application, which uses it while the answer lives.
// Without the file, or with one that cannot be read, nothing is installed,
// the texts stay English and the answer is null.
std::unique_ptr<QTranslator> InstallQtTranslations(const QString& folder = QtTranslationsFolder());

// Qt's own texts come out in Japanese in this application now (a text
// field's "&Paste" is 「貼り付け(&P)」).
bool QtTextsInJapanese();

}  // namespace ui
