#pragma once
// Lines of a text that is held once, so that reading a file costs one copy
// of its bytes and handing lines on (a section to the store that loads it)
// copies none. The lines are either part of a file's text, cut at its line
// ends as they are read, or views into a text of their own; either way the
// owner given at building keeps the bytes alive as long as any TTextLines
// that holds it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStringListEx;

// Calls f(line) for every line of text by the file reader's rules: CR LF, a
// lone CR and a lone LF each end a line; a last line without a line end is
// still a line; nothing follows a line end at the very end.
template <class F>
void ForEachFileLine(std::string_view text, F&& f);

class TTextLines {
public:
    TTextLines() = default;
    // The lines of text (file line-end rules), holding the text.
    static TTextLines FromFileText(std::string text);
    // A copy of list's lines, put into one text.
    static TTextLines FromList(const TStringListEx& list);

    // count lines of file text, cut as ForEachFileLine cuts them; owner
    // keeps text alive.
    TTextLines(std::shared_ptr<const void> owner, std::string_view text, int count)
        : owner_(std::move(owner)), text_(text), count_(count)
    {
    }
    // Lines added with Add, each a view into a text owner keeps alive.
    explicit TTextLines(std::shared_ptr<const void> owner) : owner_(std::move(owner)), views_(true) {}
    void Add(std::string_view line)
    {
        lines_.push_back(line);
        ++count_;
    }

    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    // Drops the lines, and the text when no other TTextLines holds it.
    void Clear();
    // The lines as strings.
    TStringListEx ToList() const;

    template <class F>
    void ForEach(F&& f) const;

    // Reads the lines one after another.
    class TReader {
    public:
        TReader() = default;
        explicit TReader(const TTextLines& lines);
        // The next line; false when there is none left.
        bool Next(std::string_view& line);

    private:
        const TTextLines* lines_ = nullptr;
        int index_ = 0;
        const char* at_ = nullptr;   // file text: where the next line starts
    };

private:
    std::shared_ptr<const void> owner_;
    std::string_view text_;                 // file text, when not views
    std::vector<std::string_view> lines_;   // views
    int count_ = 0;
    bool views_ = false;
};

// Builds lines into text of their own, block by block (bulk memory, see
// platform/Memory.h), for a section made by the thousand lines.
class TTextLinesBuilder {
public:
    TTextLinesBuilder();
    ~TTextLinesBuilder();
    TTextLinesBuilder(const TTextLinesBuilder&) = delete;
    TTextLinesBuilder& operator=(const TTextLinesBuilder&) = delete;

    void Add(std::string_view line);
    // The lines added so far; the builder is empty afterwards.
    TTextLines Finish();

private:
    struct TBlocks;
    std::shared_ptr<TBlocks> blocks_;
    TTextLines lines_;
    char* at_ = nullptr;   // free space in the last block
    size_t left_ = 0;
};

template <class F>
void ForEachFileLine(std::string_view text, F&& f)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // The next CR and the next LF at or after p (end when there is none),
    // each searched again only once p has passed it.
    auto next = [end](const char* from, char c) {
        const char* hit = std::char_traits<char>::find(from, static_cast<size_t>(end - from), c);
        return hit ? hit : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p) cr = next(p, '\r');
        if (lf < p) lf = next(p, '\n');
        const char* stop = cr < lf ? cr : lf;
        f(std::string_view(p, static_cast<size_t>(stop - p)));
        if (stop == end) break;
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n') ++p;
    }
}

template <class F>
void TTextLines::ForEach(F&& f) const
{
    if (views_) {
        for (std::string_view line : lines_) f(line);
    } else {
        ForEachFileLine(text_, f);
    }
}
