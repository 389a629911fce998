#pragma once
// Texts and checks of the settings dialog and the model definition editor
// that need no widget: the channel option text of the channel map, the
// genre list's entry text, the name a new recorder gets, and the name
// checks made before OK takes the edited settings.
#include <string>
#include <vector>

// The caption of a recorder channel kind (0..7) padded with blanks and cut
// to 24 bytes, " : ", then the option's caption.
std::string ChannelOptionText(int kind, const std::string& nameInfo);

// A genre rule's entry: the word left-aligned in 30 bytes (a longer word
// is kept whole), a blank, the caption of its genre code.
std::string GenreEntryText(const std::string& name, int mode);

// The name of a recorder added to the names in use: "機種名" followed by
// the number of recorders after the addition, or, when a name in use
// already has that (letter case ignored), by the next number that none has.
std::string NewRecorderName(const std::vector<std::string>& names);

// The first refused name of a list: its position and the message to show;
// Index -1 when every name is accepted.
struct TNameCheck {
    int Index = -1;
    std::string Message;
    bool Ok() const { return Index < 0; }
};

// Recorder names key their sections of config.ini: each must be non-empty,
// without a line break, and differ (letter case ignored) from every other
// name and from every other name followed by an option-set suffix.
TNameCheck CheckRecorderNames(const std::vector<std::string>& names);

// Model names key their sections of define.ini: each must be non-empty,
// without a line break, not start with "[", not be "RD", "TvGenre" or
// "TvColumn", and differ (letter case ignored) from every other name and
// from every other name followed by "_Encode".
TNameCheck CheckModelNames(const std::vector<std::string>& names);
