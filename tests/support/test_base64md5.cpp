// Base64, MD5 and HMAC-MD5 against the published test vectors, plus the
// decoder's handling of text that is not canonical Base64.
#include <QtTest>

#include <string>

#include "support/Base64.h"
#include "support/Md5.h"

namespace {

// Both conversions pass an explicit size, so embedded NULs and high bytes survive in both
// directions.
std::string Bytes(const QByteArray& a) { return std::string(a.constData(), static_cast<std::size_t>(a.size())); }
QByteArray Qb(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Builds the bytes from..to inclusive; Run(0, 255) gives all 256 values, and Run(1, 25) gives the
// 25-byte key of the HMAC case 4 row.
QByteArray Run(int from, int to)
{
    QByteArray a;
    for (int i = from; i <= to; ++i)
        a.append(static_cast<char>(i));
    return a;
}

}  // namespace

class TestBase64Md5 : public QObject {
    Q_OBJECT
private slots:
    void md5_data();
    void md5();
    void md5PointerForm();
    void hmacMd5_data();
    void hmacMd5();
    void base64Vectors_data();
    void base64Vectors();
    void base64RoundTripEveryLengthAndByte();
    void base64OneLine();
    void base64Lenient_data();
    void base64Lenient();
    void base64GarbageDoesNotCrash();
};

void TestBase64Md5::md5_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digest");
    // RFC 1321, appendix A.5.
    QTest::newRow("empty") << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest")
                                    << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("alphanumerics")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
        << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    QTest::newRow("digits x8")
        << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
        << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
    // Padding edges: the length field fits (55), just does not (56), and
    // whole blocks (64).
    QTest::newRow("55 a") << QByteArray(55, 'a') << QByteArray("ef1772b6dff9a122358552954ad0df65");
    QTest::newRow("56 a") << QByteArray(56, 'a') << QByteArray("3b0c8ac703f828b04c6c197006d17218");
    QTest::newRow("63 a") << QByteArray(63, 'a') << QByteArray("b06521f39153d618550606be297466d5");
    QTest::newRow("64 a") << QByteArray(64, 'a') << QByteArray("014842d480b571495a4a0363793f7367");
    QTest::newRow("65 a") << QByteArray(65, 'a') << QByteArray("c743a45e0d2e6a95cb859adae0248435");
    // A million-byte input runs the digest over many blocks rather than only the padding edge
    // cases.
    QTest::newRow("million a") << QByteArray(1000000, 'a') << QByteArray("7707d6ae4e027c70eea2a935c2296f21");
    QTest::newRow("every byte value") << Run(0, 255) << QByteArray("e2c865db4162bed963bfaa9ef6ac18f0");
}

void TestBase64Md5::md5()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digest);
    // The string form, the pointer-and-length form and the raw digest rendered by LowerHex must
    // all give the same lowercase hex.
    QCOMPARE(Qb(MD5Hex(Bytes(input))), digest);
    QCOMPARE(Qb(MD5Hex(input.constData(), static_cast<int>(input.size()))), digest);
    QCOMPARE(Qb(LowerHex(MD5Digest(Bytes(input)))), digest);
}

void TestBase64Md5::md5PointerForm()
{
    const std::string empty = "d41d8cd98f00b204e9800998ecf8427e";
    // A null pointer, a zero length and a negative length must each hash as the empty message
    // instead of reading memory.
    QCOMPARE(MD5Hex(nullptr, 10), empty);
    QCOMPARE(MD5Hex("abc", 0), empty);
    QCOMPARE(MD5Hex("abc", -5), empty);
    // Only length bytes are read, embedded NULs included.
    const char buf[] = {'a', 'b', 'c', '\0', 'x'};
    QCOMPARE(MD5Hex(buf, 3), std::string("900150983cd24fb0d6963f7d28e17f72"));
    // Four bytes that include the NUL must hash the same as a std::string that holds that NUL, so
    // the NUL is not treated as a terminator.
    QCOMPARE(MD5Hex(buf, 4), MD5Hex(std::string(buf, 4)));
    QVERIFY(MD5Hex(buf, 4) != MD5Hex(buf, 3));
}

void TestBase64Md5::hmacMd5_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("digest");
    // RFC 2202, section 2.
    QTest::newRow("1") << QByteArray(16, '\x0b') << QByteArray("Hi There")
                       << QByteArray("9294727a3638bb1c13f48ef8158bfc9d");
    QTest::newRow("2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                       << QByteArray("750c783e6ab0b503eaa86e310a5db738");
    QTest::newRow("3") << QByteArray(16, '\xaa') << QByteArray(50, '\xdd')
                       << QByteArray("56be34521d144c88dbb8c733f0e8b3f6");
    QTest::newRow("4") << Run(1, 25) << QByteArray(50, '\xcd')
                       << QByteArray("697eaf0aca3a3aea3a75164746ffaa79");
    QTest::newRow("5") << QByteArray(16, '\x0c') << QByteArray("Test With Truncation")
                       << QByteArray("56461ef2342edc00f9bab995690efd4c");
    // The 80-byte key is longer than the 64-byte block, so HMAC must hash the key first.
    QTest::newRow("6") << QByteArray(80, '\xaa')
                       << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                       << QByteArray("6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd");
    QTest::newRow("7") << QByteArray(80, '\xaa')
                       << QByteArray("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data")
                       << QByteArray("6f630fad67cda0ee1fb1f562db3aa53e");
    // RFC 2195 (CRAM-MD5) example.
    QTest::newRow("cram-md5") << QByteArray("tanstaaftanstaaf")
                              << QByteArray("<1896.697170952@postoffice.reston.mci.net>")
                              << QByteArray("b913a602c7eda7a495b4e6e7334d3890");
}

void TestBase64Md5::hmacMd5()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, digest);
    QCOMPARE(Qb(HmacMd5Hex(Bytes(key), Bytes(data))), digest);
    // The raw form is the 16-byte digest, and its lowercase hex must equal the hex form.
    const std::string raw = HmacMd5(Bytes(key), Bytes(data));
    QCOMPARE(raw.size(), std::size_t(16));
    QCOMPARE(Qb(LowerHex(raw)), digest);
}

void TestBase64Md5::base64Vectors_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");
    // RFC 4648, section 10.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // Both ends of the alphabet and high bytes.
    QTest::newRow("high bytes") << QByteArray("\xfb\xff\xbf", 3) << QByteArray("+/+/");
    QTest::newRow("zeros") << QByteArray(3, '\0') << QByteArray("AAAA");
    QTest::newRow("RFC 2195 answer") << QByteArray("tim b913a602c7eda7a495b4e6e7334d3890")
                                     << QByteArray("dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
}

void TestBase64Md5::base64Vectors()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    QCOMPARE(Qb(Base64Encode(Bytes(plain))), encoded);
    QCOMPARE(Qb(Base64Decode(Bytes(encoded))), plain);
}

void TestBase64Md5::base64RoundTripEveryLengthAndByte()
{
    std::string input;
    for (int len = 0; len <= 300; ++len) {
        const std::string enc = Base64Encode(input);
        // The encoded length is always whole groups of four, for example 4 bytes giving (4+2)/3*4
        // = 8 characters.
        QCOMPARE(enc.size(), std::size_t((len + 2) / 3 * 4));
        if (len > 0) {
            // 1 byte over a whole group: "==", 2 bytes: "=", none: no padding.
            const std::size_t pads = enc.size() - enc.find_last_not_of('=') - 1;
            QCOMPARE(pads, std::size_t(len % 3 == 1 ? 2 : len % 3 == 2 ? 1 : 0));
        }
        QCOMPARE(Base64Decode(enc), input);
        // The byte is appended after the checks, so input has exactly len bytes when len is
        // tested; the formula varies the byte values from one length to the next.
        input += static_cast<char>((len * 37 + 11) & 0xFF);
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    QCOMPARE(Base64Decode(Base64Encode(all)), all);
}

void TestBase64Md5::base64OneLine()
{
    const std::string enc = Base64Encode(std::string(100, '\x55'));
    // 100 bytes gives (100+2)/3*4 = 136 characters, and neither this nor the 4000-character output
    // for 3000 bytes may contain line breaks.
    QCOMPARE(enc.size(), std::size_t(136));
    QCOMPARE(enc.find_first_of("\r\n"), std::string::npos);
    QCOMPARE(Base64Encode(std::string(3000, 'x')).find_first_of("\r\n"), std::string::npos);
}

void TestBase64Md5::base64Lenient_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Characters outside the alphabet are skipped and missing padding is tolerated.
    QTest::newRow("line breaks and spaces skipped") << QByteArray("Zm9v\r\nYm Fy") << QByteArray("foobar");
    QTest::newRow("missing padding") << QByteArray("Zm9vYg") << QByteArray("foob");
    QTest::newRow("missing one pad") << QByteArray("Zm9vYmE") << QByteArray("fooba");
    // A single leftover sextet cannot make a byte and is dropped.
    QTest::newRow("lone final sextet") << QByteArray("Zm9vY") << QByteArray("foo");
    // A pad in the first or second position of a group ends decoding with nothing from that group.
    // A pad in the third position still gives one byte.
    QTest::newRow("pad first") << QByteArray("=Zm9v") << QByteArray();
    QTest::newRow("pad second") << QByteArray("Z=m9v") << QByteArray();
    QTest::newRow("pad third") << QByteArray("Zm=9v") << QByteArray("f");
    // Decoding stops at padding, so later text is ignored.
    QTest::newRow("text after pad ignored") << QByteArray("Zg==Zm9v") << QByteArray("f");
    // Nonzero leftover low bits in the final group are ignored rather than rejected.
    QTest::newRow("spare bits set") << QByteArray("Zh==") << QByteArray("f");
    QTest::newRow("only garbage") << QByteArray("*%$#!-_") << QByteArray();
    QTest::newRow("high bytes skipped") << QByteArray("Zm\x95\x5c" "9v") << QByteArray("foo");
    QTest::newRow("embedded NUL skipped") << QByteArray("Zm\0" "9v", 5) << QByteArray("foo");
    QTest::newRow("only pads") << QByteArray("====") << QByteArray();
}

void TestBase64Md5::base64Lenient()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Qb(Base64Decode(Bytes(text))), bytes);
}

void TestBase64Md5::base64GarbageDoesNotCrash()
{
    // Every byte value in every group position, and random-ish noise; the
    // result only has to stay within its bound.
    std::string noise;
    // A fixed seed and a linear congruential step make the noise the same on every run, so a
    // failure can be reproduced.
    unsigned x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>((x >> 16) & 0xFF);
    }
    for (std::size_t len = 0; len < 64; ++len)
        QVERIFY(Base64Decode(noise.substr(0, len)).size() <= len * 3 / 4);
    QVERIFY(Base64Decode(noise).size() <= noise.size() * 3 / 4);
    for (int b = 0; b < 256; ++b)
        for (int pos = 0; pos < 4; ++pos) {
            // "QUJD" is a full valid group; replacing each position in turn with every byte value
            // must never give more than three bytes.
            std::string t = "QUJD";
            t[pos] = static_cast<char>(b);
            QVERIFY(Base64Decode(t).size() <= 3);
        }
}

// No Qt application object is needed, since these tests use only byte and string data.
QTEST_APPLESS_MAIN(TestBase64Md5)
#include "test_base64md5.moc"
