// The protection key in a place that holds no usable key: a FIFO (never
// opened, so nothing can hold the program up), a file shorter or longer
// than a key. Nothing is protected, nothing protected before is read back,
// and what stands in the key's place is left as it is.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "helpers/FifoRelease.h"
#include "platform/Files.h"
#include "platform/Secret.h"

using namespace platform;

namespace {

enum class TInPlace { Fifo, ShortFile, LongFile };

// What stands at path: "fifo", or the bytes of a regular file.
std::string Standing(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (!S_ISREG(st.st_mode)) return "other";
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : "unreadable";
}

}  // namespace

Q_DECLARE_METATYPE(TInPlace)

class TestSecret : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetKeyFolderForTest(std::string()); }

    void keyPlaceWithoutAKey_data()
    {
        QTest::addColumn<TInPlace>("inPlace");
        QTest::newRow("FIFO") << TInPlace::Fifo;
        QTest::newRow("file one byte short") << TInPlace::ShortFile;
        QTest::newRow("file one byte long") << TInPlace::LongFile;
    }
    // A text protected with the key that stood there before is Unreadable,
    // a new one cannot be made, and neither waits on the FIFO (an open that
    // blocks is let go by the guard, and counted); no key was written over
    // what stands there.
    void keyPlaceWithoutAKey()
    {
        QFETCH(TInPlace, inPlace);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/tivalo";
        SetKeyFolderForTest(folder);
        QCOMPARE(KeyFile(), folder + "/key");
        const std::optional<std::string> earlier = Protect("secret");
        QVERIFY(earlier);
        std::string key;
        QVERIFY(ReadWholeFile(KeyFile(), key));
        QVERIFY(RemoveFile(KeyFile()));
        switch (inPlace) {
        case TInPlace::Fifo: QCOMPARE(::mkfifo(KeyFile().c_str(), 0600), 0); break;
        case TInPlace::ShortFile: QVERIFY(ReplaceFileAtomic(KeyFile(), key.substr(1), 0600)); break;
        case TInPlace::LongFile: QVERIFY(ReplaceFileAtomic(KeyFile(), key + "x", 0600)); break;
        }
        const std::string standing = Standing(KeyFile());

        auto guard = inPlace == TInPlace::Fifo ? std::make_unique<testhelpers::TFifoRelease>(KeyFile()) : nullptr;
        const bool protectedNew = Protect("another").has_value();
        std::string plain = "junk";
        const TUnprotect read = Unprotect(*earlier, plain);
        const int blocked = guard ? guard->Stop() : 0;

        QCOMPARE(blocked, 0);
        QVERIFY(!protectedNew);
        QCOMPARE(read, TUnprotect::Unreadable);
        QVERIFY(plain.empty());
        QCOMPARE(Standing(KeyFile()), standing);
    }
};

QTEST_GUILESS_MAIN(TestSecret)
#include "test_secret.moc"
