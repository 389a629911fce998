// Bulk blocks, whole files read into memory of their own, and files written
// piece by piece that replace the old one only when committed.
#include "platform/Files.h"
#include "platform/Memory.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <string>

using namespace platform;

namespace {

std::string Path(const QTemporaryDir& d, const char* name) { return d.path().toStdString() + "/" + name; }

int FilesIn(const QTemporaryDir& d) { return static_cast<int>(QDir(d.path()).entryList(QDir::Files).size()); }

std::string Contents(const std::string& path)
{
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : "<unreadable>";
}

}  // namespace

class TestBulkFiles : public QObject {
    Q_OBJECT

private slots:
    void bulkBlocksAreAlignedZeroedAndCounted()
    {
        const std::size_t before = BulkBytesInUse();
        const std::size_t size = kBulkAlign + 1;
        auto* block = static_cast<unsigned char*>(AllocateBulk(size));
        QVERIFY(block);
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % kBulkAlign, std::uintptr_t(0));
        QCOMPARE(BulkBytesInUse(), before + 2 * kBulkAlign);
        QCOMPARE(int(block[0]), 0);
        QCOMPARE(int(block[size - 1]), 0);
        block[size - 1] = 7;
        FreeBulk(block, size);
        QCOMPARE(BulkBytesInUse(), before);
        FreeBulk(nullptr, 0);
    }

    // Small and large files, an empty one; a missing one gives nothing.
    void wholeFilesAreReadByteExact_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("small") << 1000;
        QTest::newRow("bulk") << int(kBulkMinBytes) + 12345;
    }
    void wholeFilesAreReadByteExact()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        std::string bytes;
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(i * 7 % 256);
        const std::string file = Path(dir, "f.bin");
        QVERIFY(ReplaceFileAtomic(file, bytes));
        const auto read = TFileBytes::Read(file);
        QVERIFY(read);
        QCOMPARE(std::string(read->View()), bytes);
        QVERIFY(!TFileBytes::Read(Path(dir, "missing")));
    }

    // Pieces go out in order; nothing replaces the old file before Commit,
    // and a writer dropped without it leaves no temporary file behind.
    void replacementIsWrittenPieceByPiece()
    {
        QTemporaryDir dir;
        const std::string file = Path(dir, "c.ini");
        QVERIFY(ReplaceFileAtomic(file, "old"));
        {
            TReplaceFile out(file);
            QVERIFY(out.Write("new ", 4));
            QVERIFY(out.Write("contents", 8));
            QCOMPARE(Contents(file), std::string("old"));
            QCOMPARE(FilesIn(dir), 2);
            QVERIFY(out.Commit());
            QVERIFY(!out.Commit());
        }
        QCOMPARE(Contents(file), std::string("new contents"));
        {
            TReplaceFile dropped(file);
            QVERIFY(dropped.Write("lost", 4));
        }
        QCOMPARE(Contents(file), std::string("new contents"));
        QCOMPARE(FilesIn(dir), 1);

        // A folder that is a file: nothing can be written, nothing is left.
        TReplaceFile nowhere(file + "/x");
        QVERIFY(!nowhere.Write("x", 1));
        QVERIFY(!nowhere.Commit());
        QCOMPARE(Contents(file), std::string("new contents"));
    }
};

QTEST_GUILESS_MAIN(TestBulkFiles)
#include "test_bulkfiles.moc"
