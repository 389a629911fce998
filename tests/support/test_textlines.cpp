// Lines held in place (TTextLines and its builder), record lines read and
// written without splitting or joining, sections a key keeps as file text
// until they are asked for, and the slab pool.
#include <QtTest>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Memory.h"
#include "support/SlabPool.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "support/TextLines.h"

namespace {

std::vector<std::string> Read(const TTextLines& lines)
{
    std::vector<std::string> out;
    TTextLines::TReader reader(lines);
    std::string_view line;
    while (reader.Next(line)) out.emplace_back(line);
    return out;
}

std::vector<std::string> ForEachOf(const TTextLines& lines)
{
    std::vector<std::string> out;
    lines.ForEach([&out](std::string_view line) { out.emplace_back(line); });
    return out;
}

std::vector<std::string> Split(const std::string& text)
{
    return TStringListKey::SplitFileText(text).Lines();
}

// What SplitText and ReadString find for name, or "<none>".
std::string ByList(const std::string& line, const std::string& name)
{
    TStringListEx record;
    record.SplitText(line);
    const int i = record.IndexOfName(name);
    return i < 0 ? "<none>" : record.ValueAt(i);
}

}  // namespace

class TestTextLines : public QObject {
    Q_OBJECT

private slots:
    // Cutting at CR LF, lone CR and lone LF, read through a reader and
    // through ForEach alike, as the line-by-line reader cuts.
    void fileTextIsCutAsTheFileReaderCuts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one line, no end") << QByteArray("a");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc");
        QTest::newRow("LF CR gives an empty line") << QByteArray("a\n\rb");
        QTest::newRow("only line ends") << QByteArray("\r\n\r\r\n\n");
        QTest::newRow("CR at the very end") << QByteArray("a\r");
        QTest::newRow("NUL is a byte") << QByteArray("a\0b\r\n", 5);
    }
    void fileTextIsCutAsTheFileReaderCuts()
    {
        QFETCH(QByteArray, text);
        const std::string bytes(text.constData(), static_cast<size_t>(text.size()));
        const TTextLines lines = TTextLines::FromFileText(bytes);
        QCOMPARE(Read(lines), Split(bytes));
        QCOMPARE(ForEachOf(lines), Split(bytes));
        QCOMPARE(lines.Count(), static_cast<int>(Split(bytes).size()));
        QCOMPARE(lines.ToList().Lines(), Split(bytes));
    }

    // Lines of a list keep their bytes, line ends included; the copy does
    // not follow the list.
    void listLinesAreCopiedWhole()
    {
        TStringListEx list({"a", "", "b\r\nc", std::string("d\0", 2)});
        const TTextLines lines = TTextLines::FromList(list);
        list.Clear();
        QCOMPARE(Read(lines), (std::vector<std::string>{"a", "", "b\r\nc", std::string("d\0", 2)}));
        QCOMPARE(lines.Count(), 4);
        TTextLines copy = lines;
        copy.Clear();
        QVERIFY(copy.IsEmpty());
        QCOMPARE(lines.Count(), 4);   // the other holder keeps them
        TTextLines::TReader none;
        std::string_view line;
        QVERIFY(!none.Next(line));
    }

    // Lines built across several blocks, an empty one and one bigger than a
    // block come back as added, also after the builder has gone.
    void builderSpansBlocks()
    {
        std::vector<std::string> added;
        TTextLines lines;
        {
            TTextLinesBuilder builder;
            for (int i = 0; i < 9000; ++i) added.push_back(std::string(300, static_cast<char>('a' + i % 26)));
            added.push_back("");
            added.push_back(std::string(platform::kBulkAlign + 10, 'x'));
            added.push_back("last");
            for (const std::string& line : added) builder.Add(line);
            lines = builder.Finish();
            builder.Add("again");
            QCOMPARE(Read(builder.Finish()), std::vector<std::string>{"again"});
        }
        QCOMPARE(lines.Count(), static_cast<int>(added.size()));
        QVERIFY(Read(lines) == added);
    }

    // The key names of a record line found in place, against what the list
    // readers find: letter case, repeats, empty values, escapes in a name,
    // pieces without a name, the names in any order.
    void recordValuesAreFoundAsTheListFindsThem_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("in order") << QByteArray("Title=a,ChTv=1,ChTvEx=2");
        QTest::newRow("out of order") << QByteArray("ChTvEx=2,Other=x,Title=a");
        QTest::newRow("letter case") << QByteArray("title=a,CHTV=1,chTvEx=2");
        QTest::newRow("the first counts") << QByteArray("Title=a,Title=b,ChTv=,ChTv=3");
        QTest::newRow("empty and missing") << QByteArray("Title=,ChTvEx");
        QTest::newRow("escape in a name") << QByteArray("Ti&atle=x,Title&c=y,Title=z");
        QTest::newRow("value with =") << QByteArray("Title==a=b,ChTv=1=2");
        QTest::newRow("prefix of a name") << QByteArray("ChTvEx=5,ChT=1,ChTv2=3,ChTv=4");
        QTest::newRow("escaped value") << QByteArray("Title=a&cb&d,ChTvEx=&a");
        QTest::newRow("trailing comma") << QByteArray("Title=a,");
        QTest::newRow("empty line") << QByteArray("");
        QTest::newRow("only commas") << QByteArray(",,,");
        QTest::newRow("Shift_JIS name") << QByteArray("\x83\x5c=1,Title=\x83\x5c");
    }
    void recordValuesAreFoundAsTheListFindsThem()
    {
        QFETCH(QByteArray, line);
        const std::string text(line.constData(), static_cast<size_t>(line.size()));
        const std::string_view names[] = {"Title", "ChTv", "ChTvEx"};
        std::string_view values[3];
        TStringListEx::FindRecordValues(text, names, 3, values);
        for (int i = 0; i < 3; ++i) {
            std::string found = "<none>";
            if (values[i].data()) {
                found.clear();
                TStringListEx::AppendUnescaped(found, values[i]);
            }
            QCOMPARE(found, ByList(text, std::string(names[i])));
        }
    }

    // Written straight into a buffer, a record line is what the list
    // writers and JoinText give.
    void recordLineWriterMatchesJoinText()
    {
        TStringListEx list;
        list.WriteString("Title", "a,b&c\r\nd\re\nf");
        list.WriteString("Empty", "");
        list.WriteInteger("Number", -2147483647 - 1);
        list.WriteBool("Flag", true);
        list.WriteString("Na,me", "x");
        std::string line = "kept:";
        TRecordLineWriter writer(line);
        writer.WriteString(TRecordName("Title"), "a,b&c\r\nd\re\nf");
        writer.WriteString(TRecordName("Empty"), "");
        writer.WriteInteger(TRecordName("Number"), -2147483647 - 1);
        writer.WriteBool(TRecordName("Flag"), true);
        writer.WriteString(TRecordName("Na,me"), "x");
        QCOMPARE(line, "kept:" + list.JoinText());
    }

    // A section read from a file is the same list each time it is asked
    // for, and what is done to it is saved; a section handed on leaves the
    // key; one given as lines is written from them.
    void sectionsOfAFileStayInPlaceUntilAskedFor()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("k.ini").toStdString();
        QVERIFY(platform::ReplaceFileAtomic(path, "x\r\n[A]\r\na=1\n[Data]\r\n5\rline\r\n[c]\r\nq=2"));
        TStringListKey key;
        QVERIFY(key.LoadFromFile(path));
        QCOMPARE(key.SectionCount(), 3);
        TStringListEx* a = key.GetSection("a");
        QVERIFY(a);
        QCOMPARE(key.GetSection("A"), a);
        a->WriteInteger("b", 2);
        const TStringListKey& constant = key;
        QCOMPARE(constant.GetSection("A")->Count(), 2);

        const TTextLines data = key.TakeSection("DATA");
        QCOMPARE(Read(data), (std::vector<std::string>{"5", "line"}));
        QCOMPARE(key.SectionCount(), 2);
        QVERIFY(!key.GetSection("Data"));
        QVERIFY(key.TakeSection("Data").IsEmpty());

        key.SetSection("c", TTextLines::FromFileText("r=3\r\ns=4"));
        key.SetSection("New", TTextLines::FromFileText("n"));
        TStringListEx lines;
        key.SaveToStrings(lines);
        QCOMPARE(lines.Lines(), (std::vector<std::string>{"[A]", "a=1", "b=2", "[c]", "r=3", "s=4", "[New]", "n"}));
        QVERIFY(key.SaveToFile(path));
        std::string saved;
        QVERIFY(platform::ReadWholeFile(path, saved));
        QCOMPARE(saved, std::string("[A]\r\na=1\r\nb=2\r\n[c]\r\nr=3\r\ns=4\r\n[New]\r\nn\r\n"));

        // A section asked for as a list, then given lines, stays that list.
        TStringListEx* c = key.GetSection("c");
        key.SetSection("C", TTextLines::FromFileText("t=5"));
        QCOMPARE(key.GetSection("c"), c);
        QCOMPARE(c->Lines(), std::vector<std::string>{"t=5"});
        // And a list section handed on gives its lines as they are now.
        c->Add("u=6");
        QCOMPARE(Read(key.TakeSection("c")), (std::vector<std::string>{"t=5", "u=6"}));
    }

    // Blocks are distinct, aligned and writable; freed ones come back first,
    // and more blocks than one slab holds take more slabs.
    void slabPoolHandsOutAndReuses()
    {
        TSlabPool pool(100);
        QVERIFY(pool.BlockSize() >= 100);
        QCOMPARE(pool.BlockSize() % alignof(std::max_align_t), size_t(0));
        const size_t perSlab = platform::kBulkAlign / pool.BlockSize();
        std::vector<void*> blocks;
        std::set<void*> distinct;
        for (size_t i = 0; i < perSlab + 10; ++i) {
            void* b = pool.Allocate();
            QCOMPARE(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), std::uintptr_t(0));
            std::memset(b, static_cast<int>(i), pool.BlockSize());
            blocks.push_back(b);
            distinct.insert(b);
        }
        QCOMPARE(distinct.size(), blocks.size());
        QCOMPARE(pool.Slabs(), size_t(2));
        QCOMPARE(pool.Live(), blocks.size());
        pool.Free(blocks[5]);
        pool.Free(blocks[7]);
        QCOMPARE(pool.Allocate(), blocks[7]);
        QCOMPARE(pool.Allocate(), blocks[5]);
        for (void* b : blocks) pool.Free(b);
        pool.Free(nullptr);
        QCOMPARE(pool.Live(), size_t(0));
        QCOMPARE(pool.Slabs(), size_t(2));   // kept for reuse
        QVERIFY(distinct.count(pool.Allocate()) == 1);
    }
};

QTEST_GUILESS_MAIN(TestTextLines)
#include "test_textlines.moc"
