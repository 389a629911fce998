// Why a file could not be read or saved, as the boxes say it: each error a
// box can name has words of its own, and only an error without them falls
// back to its number.
#include <QtTest>

#include <cerrno>
#include <string>

#include "platform/Cp932.h"
#include "platform/Files.h"
#include "support/FileErrors.h"

class TestFileErrors : public QObject {
    Q_OBJECT
private slots:
    void reasonOfEachError_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, int error, const char16_t* reason) {
            QTest::newRow(name) << error << QString::fromUtf16(reason);
        };
        row("loop of links", ELOOP, u"シンボリックリンクが循環しているか、多すぎます");
        row("dangling link", platform::kFileErrorDanglingLink, u"シンボリックリンクのリンク先のファイルがありません");
        row("not a regular file", platform::kFileErrorNotRegular, u"名前付きパイプなど、通常のファイルではないものがあります");
        row("folder in place", EISDIR, u"同じ名前のフォルダーがあります");
        row("no permission", EACCES, u"アクセスが許可されていません");
        row("disk error", EIO, u"ディスクの読み書きでエラーが起きました");
        row("disk full", ENOSPC, u"ディスクの空き容量が足りません");
        row("no folder", ENOENT, u"フォルダーが見つかりません");
        QTest::newRow("an error without words") << EPIPE << QString::fromUtf16(u"エラー番号 %1").arg(EPIPE);
    }
    void reasonOfEachError()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QCOMPARE(QString::fromStdU16String(platform::Utf16FromCp932(FileErrorReason(error))), reason);
    }
};

QTEST_APPLESS_MAIN(TestFileErrors)
#include "test_fileerrors.moc"
