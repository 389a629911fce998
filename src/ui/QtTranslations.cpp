#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace ui {

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> InstallQtTranslations(const QString& folder)
{
    // The file is looked for first: given a name that does not exist,
    // QTranslator::load goes on to shorter ones (qtbase.qm, qtbase).
    const QString path = QDir(folder).filePath(QStringLiteral("qtbase_ja.qm"));
    if (!QFileInfo(path).isFile()) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path) || !QCoreApplication::installTranslator(translator.get())) return nullptr;
    return translator;
}

bool QtTextsInJapanese()
{
    return QCoreApplication::translate("QLineEdit", "&Paste") == QString::fromUtf16(u"貼り付け(&P)");
}

}  // namespace ui
