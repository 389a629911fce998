/*
 * Holds lines over one shared text in two forms: file text, cut into lines only as a TReader or
 * ForEach walks it, with the count taken once up front; or a vector of views into text made by
 * FromList or TTextLinesBuilder. The shared owner travels with every TTextLines, so the bytes live
 * while any holder does, and the builder's blocks are freed by TBlocks when the last holder lets
 * go.
 */
#include "support/TextLines.h"

#include <cstring>
#include <new>

#include "platform/Memory.h"
#include "support/StringListEx.h"

TTextLines TTextLines::FromFileText(std::string text)
{
    auto owned = std::make_shared<const std::string>(std::move(text));
    int count = 0;
    // Counting uses the same cutting rules TReader::Next applies later, so Next's check against
    // count_ stops exactly after the last line: "a\r\nb\n" counts 2, and an empty text counts 0.
    ForEachFileLine(*owned, [&count](std::string_view) { ++count; });
    return TTextLines(owned, *owned, count);
}

TTextLines TTextLines::FromList(const TStringListEx& list)
{
    auto text = std::make_shared<std::string>();
    size_t size = 0;
    for (const std::string& line : list) size += line.size();
    text->reserve(size);
    for (const std::string& line : list) text->append(line);
    TTextLines lines(text);
    lines.lines_.reserve(static_cast<size_t>(list.Count()));
    // Lines are laid end to end with no separators, so each view comes from its recorded length,
    // not from a line-end search: ["ab","","c"] gives "abc" with views (0,2), (2,0), (2,1).
    size_t at = 0;
    for (const std::string& line : list) {
        lines.Add(std::string_view(*text).substr(at, line.size()));
        at += line.size();
    }
    return lines;
}

void TTextLines::Clear()
{
    lines_.clear();
    lines_.shrink_to_fit();
    text_ = std::string_view();
    count_ = 0;
    owner_.reset();
}

TStringListEx TTextLines::ToList() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(count_));
    ForEach([&lines](std::string_view line) { lines.emplace_back(line); });
    return TStringListEx(std::move(lines));
}

TTextLines::TReader::TReader(const TTextLines& lines) : lines_(&lines), at_(lines.text_.data()) {}

bool TTextLines::TReader::Next(std::string_view& line)
{
    if (!lines_ || index_ >= lines_->count_) return false;
    if (lines_->views_) {
        line = lines_->lines_[static_cast<size_t>(index_++)];
        return true;
    }
    // The line ends at its first CR or LF, or at the end of the text.
    const char* const end = lines_->text_.data() + lines_->text_.size();
    const size_t left = static_cast<size_t>(end - at_);
    // LF is searched over the rest of the text, then CR only before it, so the earlier of the two
    // ends the line; a CR directly followed by LF is stepped over as one line end.
    const char* stop = static_cast<const char*>(std::memchr(at_, '\n', left));
    if (!stop) stop = end;
    if (const void* cr = std::memchr(at_, '\r', static_cast<size_t>(stop - at_))) stop = static_cast<const char*>(cr);
    line = std::string_view(at_, static_cast<size_t>(stop - at_));
    at_ = stop;
    if (at_ < end) {
        ++at_;
        if (*stop == '\r' && at_ < end && *at_ == '\n') ++at_;
    }
    ++index_;
    return true;
}

struct TTextLinesBuilder::TBlocks {
    struct TBlock {
        char* data;
        size_t size;
    };
    std::vector<TBlock> blocks;
    ~TBlocks()
    {
        for (const TBlock& b : blocks) platform::FreeBulk(b.data, b.size);
    }
};

TTextLinesBuilder::TTextLinesBuilder() : blocks_(std::make_shared<TBlocks>()), lines_(blocks_) {}

TTextLinesBuilder::~TTextLinesBuilder() = default;

void TTextLinesBuilder::Add(std::string_view line)
{
    if (line.size() > left_) {
        // A line that does not fit starts a block of at least kBulkAlign bytes, and what is left
        // of the old block goes unused. The vector reserves first so that push_back cannot throw
        // once the block is allocated.
        const size_t size = line.size() > platform::kBulkAlign ? line.size() : platform::kBulkAlign;
        blocks_->blocks.reserve(blocks_->blocks.size() + 1);
        char* data = static_cast<char*>(platform::AllocateBulk(size));
        if (!data) throw std::bad_alloc();
        blocks_->blocks.push_back({data, size});
        at_ = data;
        left_ = size;
    }
    // memcpy is skipped for an empty line, since at_ is still null before the first block.
    if (!line.empty()) std::memcpy(at_, line.data(), line.size());
    lines_.Add(std::string_view(at_, line.size()));
    at_ += line.size();
    left_ -= line.size();
}

TTextLines TTextLinesBuilder::Finish()
{
    TTextLines done = std::move(lines_);
    // Fresh blocks and left_ at 0 mean the next Add allocates anew and never writes into blocks
    // the returned lines hold.
    blocks_ = std::make_shared<TBlocks>();
    lines_ = TTextLines(blocks_);
    at_ = nullptr;
    left_ = 0;
    return done;
}
