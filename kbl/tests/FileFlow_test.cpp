/*
 * Runs the file-backed flows against real files in the temporary folder and checks the bytes on
 * disk, the start state and the error codes. Content is written through an output flow, then
 * checked either through plain C file calls or through an input flow, so a mistake made alike in
 * writing and reading still shows. Failures arrive as exceptions, which two helpers turn into a
 * code or a source name that can be compared. The codes seen here are 1 for end of input, 2 for a
 * short write, 3 for a flow that is not open and 8 for a stream error. Flows that open a path own
 * the file, while attached ones leave closing to the test.
 */
#include "kbl/base/FileFlow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using namespace KBL;
namespace fs = std::filesystem;

namespace {

// A file in the system's temporary folder, removed when the test ends.
class TempFile {
public:
    explicit TempFile(const std::u16string& name)
        : path_((fs::temp_directory_path() / fs::path(u"kbl_" + name)).u16string()) {
        // A file left by an earlier run would otherwise be there before the test has written
        // anything.
        fs::remove(fs::path(path_));
    }
    ~TempFile() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        fs::remove(fs::path(path_), ec);
    }
    // The pointer belongs to path_, so it is valid only as long as this object lives.
    const unsigned short* wide() const { return reinterpret_cast<const unsigned short*>(path_.c_str()); }
    fs::path path() const { return fs::path(path_); }
    std::string narrow() const { return path().string(); }

    // Opens without append, so a second call replaces the earlier content. An ASSERT that fails
    // here returns from this method only, and the calling test goes on.
    void setBytes(const std::string& bytes) const {
        FileOFlow out;
        ASSERT_TRUE(out.open(wide(), false, true));
        unsigned written = 0;
        out.write(static_cast<unsigned>(bytes.size()), bytes.data(), &written);
        ASSERT_TRUE(out.close());
    }
    // Reads with the C library and not with the flow under test. A file that cannot be opened
    // gives a marker text, which keeps it apart from an empty one.
    std::string bytes() const {
        std::string s;
        std::FILE* f = openWith("rb");
        if (!f)
            return "<missing>";
        // c is an int so that a 0xFF byte (255) stays distinct from EOF.
        for (int c; (c = std::fgetc(f)) != EOF;)
            s.push_back(static_cast<char>(c));
        std::fclose(f);
        return s;
    }
    std::FILE* openWith(const char* mode) const { return std::fopen(narrow().c_str(), mode); }

private:
    std::u16string path_;
};

// Gives -1 when nothing is thrown, which equals none of the expected codes. Exceptions of other
// types pass through and fail the test.
int codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const IOException& e) {
        return e.code;
    }
    return -1;
}

// The pointer is used after the exception is gone, so sourceFile has to point to text that
// outlives it, such as a string literal.
const char* unitOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const IOException& e) {
        return e.sourceFile;
    }
    return "";
}

template <class T> class FileFlowWidths : public ::testing::Test {};
typedef ::testing::Types<char, unsigned short, unsigned int> Widths;
TYPED_TEST_SUITE(FileFlowWidths, Widths);

} // namespace

TYPED_TEST(FileFlowWidths, UnitsRoundTripLittleEndian) {
    typedef TypeParam T;
    TempFile tf(u"roundtrip.bin");
    // T(-1) sets all bits, which for char is the byte 0xFF that careless code takes for EOF. T(0)
    // shows that a zero unit is data here and not a terminator.
    const T units[] = {T(0x41), T(-1), T(0), T(0x7F)};
    // The wider values differ in every byte, so a wrong byte order cannot go unnoticed; 0x80 does
    // the same job for the sign bit of a char.
    const T more[] = {T(sizeof(T) == 1 ? 0x80 : sizeof(T) == 2 ? 0x1234 : 0x12345678), T(10)};
    {
        FileOFlow out;
        ASSERT_TRUE(out.open(tf.wide(), false, true));
        EXPECT_TRUE(out.isOpen());
        EXPECT_TRUE(out.isAtStart());
        for (T u : units)
            out.put(u);
        EXPECT_FALSE(out.isAtStart());
        unsigned written = 0;
        out.write(2, more, &written);
        EXPECT_EQ(written, 2u);
        EXPECT_TRUE(out.close());
        EXPECT_FALSE(out.isOpen());
    }
    std::string bytes = tf.bytes();
    // Four single puts and a block of two make six units, which is 24 bytes for the 32-bit type.
    ASSERT_EQ(bytes.size(), 6 * sizeof(T));
    // The fifth unit in bytes, lowest first.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * sizeof(T);
    unsigned long long v = 0;
    // For 16 bits the bytes 0x34 and 0x12 give 0x34 | 0x12 << 8 = 0x1234, whatever the byte order
    // of the machine.
    for (unsigned i = 0; i < sizeof(T); ++i)
        v |= static_cast<unsigned long long>(p[i]) << (8 * i);
    // Without the unsigned step a signed char 0x80 would widen to a value with all its upper bits
    // set and not match v.
    EXPECT_EQ(v, static_cast<unsigned long long>(static_cast<std::make_unsigned_t<T>>(more[0])));

    FileIFlow in;
    ASSERT_TRUE(in.open(tf.wide(), true));
    EXPECT_TRUE(in.isAtStart());
    for (T u : units)
        EXPECT_EQ(in.template readUnitOf<T>(), u);
    EXPECT_FALSE(in.isAtStart());
    T buf[4] = {};
    unsigned got = 99;
    // Four of the six units are already read, so only two are left for a request of four. The
    // count is set before the exception leaves, and the units that did arrive are in the buffer.
    EXPECT_EQ(codeOf([&] { in.read(4, buf, &got); }), 1) << "short block read ends with code 1";
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(buf[0], more[0]);
    EXPECT_EQ(buf[1], more[1]);
    EXPECT_EQ(codeOf([&] { in.template readUnitOf<T>(); }), 1);
    // The end of input was just hit, so rewind also has to make the stream readable again; the
    // next block starts over at units[0].
    EXPECT_TRUE(in.rewind());
    EXPECT_TRUE(in.isAtStart());
    in.read(4, buf, &got);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(buf[1], units[1]);
    EXPECT_FALSE(in.isAtStart());
}

TEST(FileFlow, NeverOpenedFlowsRefuseWithCode3) {
    FileOFlow out;
    FileIFlow in;
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(in.isOpen());
    EXPECT_FALSE(out.close());
    EXPECT_FALSE(in.close());
    EXPECT_FALSE(in.rewind());
    unsigned n = 0;
    char c[2] = {};
    struct Case { const char* what; std::function<void()> op; const char* unit; };
    const Case cases[] = {
        {"put 8", [&] { out.put('a'); }, "kbl/base/FileOFlow"},
        {"put 16", [&] { out.put(static_cast<unsigned short>(1)); }, "kbl/base/FileOFlow"},
        {"put 32", [&] { out.put(1u); }, "kbl/base/FileOFlow"},
        {"block write", [&] { out.write(2, "ab", &n); }, "kbl/base/FileOFlow"},
        {"text write", [&] { out.write("ab"); }, "kbl/base/FileOFlow"},
        {"flush", [&] { out.flush(); }, "kbl/base/FileOFlow"},
        {"readChar", [&] { in.readChar(); }, "kbl/base/FileIFlow"},
        {"readUShort", [&] { in.readUShort(); }, "kbl/base/FileIFlow"},
        {"readUInt", [&] { in.readUInt(); }, "kbl/base/FileIFlow"},
        {"block read", [&] { in.read(2, c, &n); }, "kbl/base/FileIFlow"},
    };
    for (const Case& k : cases) {
        // Each operation runs twice, here for the code and below for the source name, which works
        // because a refused call leaves the flow closed.
        EXPECT_EQ(codeOf(k.op), 3) << k.what;
        EXPECT_STREQ(unitOf(k.op), k.unit) << k.what;
    }
}

TEST(FileFlow, OpenInAMissingFolderFails) {
    // The parent folder does not exist, so even opening for writing cannot create the file.
    std::u16string p = (fs::temp_directory_path() / "kbl_no_such_folder" / "x.txt").u16string();
    FileOFlow out;
    EXPECT_FALSE(out.open(reinterpret_cast<const unsigned short*>(p.c_str()), false, true));
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(codeOf([&] { out.put('a'); }), 3);
    FileIFlow in;
    EXPECT_FALSE(in.open(reinterpret_cast<const unsigned short*>(p.c_str()), true));
    EXPECT_FALSE(in.open((fs::temp_directory_path() / "kbl_no_such_file").string().c_str()));
}

TEST(FileFlow, PartialUnitsAtTheEnd) {
    TempFile tf(u"partial.bin");
    // The length is given because the string would otherwise end at the zero byte and hold one
    // byte only.
    tf.setBytes(std::string("\x41\x00", 2));
    FileIFlow in;
    ASSERT_TRUE(in.open(tf.wide(), true));
    EXPECT_EQ(in.readUShort(), 0x0041);

    tf.setBytes("\x41");
    FileIFlow one;
    ASSERT_TRUE(one.open(tf.narrow().c_str()));
    // A 16-bit read needs two bytes and finds one. It consumes that byte before failing, so the
    // 8-bit read that follows is at the end too.
    EXPECT_EQ(codeOf([&] { one.readUShort(); }), 1);
    EXPECT_EQ(codeOf([&] { one.readChar(); }), 1) << "the lone byte is gone";

    tf.setBytes("abc");
    FileIFlow odd;
    ASSERT_TRUE(odd.open(tf.wide(), true));
    unsigned short w[4] = {};
    unsigned got = 99;
    // Three bytes hold one whole 16-bit unit: 'a' (0x61) is the low byte and 'b' (0x62) the high
    // one, giving 0x6261, and the 'c' is left over.
    EXPECT_EQ(codeOf([&] { odd.read(4, w, &got); }), 1);
    EXPECT_EQ(got, 1u) << "a trailing odd byte is not counted";
    EXPECT_EQ(w[0], 0x6261);

    tf.setBytes("wxyz");
    FileIFlow four;
    ASSERT_TRUE(four.open(tf.wide(), true));
    char buf[10] = {};
    EXPECT_EQ(codeOf([&] { four.read(10, buf, &got); }), 1);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buf, 4), "wxyz");
}

TEST(FileFlow, AttachedHandlesAreBorrowed) {
    TempFile tf(u"borrowed.txt");
    // The mode allows reading as well as writing, since the same handle is read back further down.
    std::FILE* f = std::fopen(tf.narrow().c_str(), "wb+");
    ASSERT_NE(f, nullptr);
    {
        FileOFlow out;
        out.attach(f);
        EXPECT_TRUE(out.isOpen());
        EXPECT_FALSE(out.isAtStart()) << "attach does not count as a fresh start";
        out.write("hello");
        out.flush();
        // Closing only detaches a borrowed handle. It succeeds once, and the handle must still
        // take the '!' below.
        EXPECT_TRUE(out.close());
        EXPECT_FALSE(out.isOpen());
        EXPECT_FALSE(out.close());
    }
    {
        FileOFlow out; // destroyed while attached: the handle stays open
        out.attach(f);
    }
    EXPECT_EQ(std::fputc('!', f), '!') << "the handle is still usable";
    {
        FileIFlow in;
        in.attach(f);
        // The C library requires a reposition or flush between writing and reading on one stream,
        // and the rewind provides it.
        EXPECT_TRUE(in.rewind()) << "an attached stream can be rewound";
        EXPECT_TRUE(in.isAtStart());
        EXPECT_EQ(in.readChar(), 'h');
    }
    // The file has to be closed before its content is compared, because the '!' may still be in
    // the buffer of the C library.
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(tf.bytes(), "hello!");
}

TEST(FileFlow, AppendModeKeepsWhatIsThere) {
    TempFile tf(u"append.txt");
    tf.setBytes("ab");
    FileOFlow out;
    // The second argument selects append, the third binary mode.
    ASSERT_TRUE(out.open(tf.wide(), true, true));
    out.write("cd");
    EXPECT_TRUE(out.close());
    EXPECT_EQ(tf.bytes(), "abcd");
    ASSERT_TRUE(out.open(tf.wide(), false, true)) << "a closed flow opens again";
    out.write("e");
    EXPECT_TRUE(out.close());
    EXPECT_EQ(tf.bytes(), "e") << "w truncates";
}

TEST(FileFlow, TextModeLinesComeBackAsLineFeeds) {
    TempFile tf(u"text.txt");
    FileOFlow out;
    ASSERT_TRUE(out.open(tf.wide(), false, false));
    out.write("a\nb\n");
    EXPECT_TRUE(out.close());
    std::string raw = tf.bytes();
    // Text mode may store a line feed as two bytes, depending on the platform, so both forms are
    // accepted.
    EXPECT_TRUE(raw == "a\nb\n" || raw == "a\r\nb\r\n") << raw;

    FileIFlow in;
    ASSERT_TRUE(in.open(tf.wide(), false));
    String line;
    // False means that the line ended in a line feed, which stays in the text; true means that the
    // input ended first.
    EXPECT_FALSE(in.readLine(line, false));
    EXPECT_TRUE(line.equals("a\n"));

    tf.setBytes("x\r\ny");
    FileIFlow bin;
    ASSERT_TRUE(bin.open(tf.wide(), true));
    EXPECT_FALSE(bin.readLine(line, false));
    EXPECT_TRUE(line.equals("x\r\n")) << "binary mode keeps the carriage return";
    EXPECT_TRUE(bin.readLine(line, false));
    EXPECT_TRUE(line.equals("y"));
}

TEST(FileFlow, JapaneseFileNamesOpen) {
    // "点字" and "テスト": a name that only survives a real wide open.
    TempFile tf(u"\u70b9\u5b57\u30c6\u30b9\u30c8.txt");
    FileOFlow out;
    ASSERT_TRUE(out.open(tf.wide(), false, true));
    out.write("kana");
    EXPECT_TRUE(out.close());
    // Reading back through a flow alone would also pass if both opens garbled the name in the same
    // way, so the file system is asked for the real name.
    EXPECT_TRUE(fs::exists(tf.path())) << "the file carries the Japanese name";
    FileIFlow in;
    ASSERT_TRUE(in.open(tf.wide(), true));
    String line;
    EXPECT_TRUE(in.readLine(line, false));
    EXPECT_TRUE(line.equals("kana"));
    EXPECT_TRUE(in.close());
}

TEST(FileFlow, WritesToAReadOnlyStreamAreShort) {
    TempFile tf(u"readonly.txt");
    tf.setBytes("abc");
    // The C library refuses writes on a stream opened for reading, which gives a write failure
    // without a full disk.
    std::FILE* f = std::fopen(tf.narrow().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    FileOFlow out;
    out.attach(f);
    EXPECT_EQ(codeOf([&] { out.put('x'); }), 2);
    unsigned written = 99;
    EXPECT_EQ(codeOf([&] { out.write(3, "xyz", &written); }), 2);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(codeOf([&] { out.write("xyz"); }), 2) << "the text write passes the failure on";
    std::fclose(f);
}

TEST(FileFlow, ReadsFromAWriteOnlyStreamFailWithCode8) {
    TempFile tf(u"writeonly.txt");
    std::FILE* f = std::fopen(tf.narrow().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    FileIFlow in;
    in.attach(f);
    char buf[4];
    unsigned got = 99;
    // Nothing is read in either case, but a stream error must stay distinct from the end of input,
    // which would be code 1.
    EXPECT_EQ(codeOf([&] { in.read(4, buf, &got); }), 8);
    EXPECT_EQ(got, 0u);
    std::fclose(f);
}
