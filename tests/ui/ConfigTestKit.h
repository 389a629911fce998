#pragma once
// Shared pieces of the settings dialog and definition editor tests, beside
// UiTestKit.h: a temporary program folder with the shipped definitions and
// a temporary key folder, message boxes and colour dialogs answered without
// a nested loop, a BS digital station list from a cache, and list boxes,
// buttons and edits driven as a user would.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestKit.h"
#include "app/AppTestKit.h"
#include "platform/Files.h"
#include "platform/Secret.h"
#include "support/Color.h"
#include "support/FileLocations.h"
#include "support/StringListKey.h"
#include "tv/DataTvChannel.h"
#include "tv/FetchTestKit.h"
#include "ui/ColorDialog.h"
#include "ui/FormTools.h"
#include "ui/FrameConfigTvChPage.h"
#include "ui/FrameConfigTvChUv.h"

namespace configtest {

// A program folder holding the shipped define.ini and a key folder, both
// temporary; message boxes are recorded and colour dialogs answered from
// Colors (an empty answer list cancels).
class TUiFolders {
public:
    TUiFolders()
    {
        platform::SetKeyFolderForTest(keys_.path().toStdString());
        apptest::InstallDefine(folder_.Path());
        platform::MakeFolders(folder_.Path() + "temp");
        ui::SetColorDialog([this](QWidget*, TColor initial, TColor& chosen) {
            Offered.push_back(initial);
            if (Colors.empty()) return false;
            chosen = Colors.front();
            Colors.erase(Colors.begin());
            return true;
        });
    }
    ~TUiFolders()
    {
        ui::SetColorDialog(nullptr);
        platform::SetKeyFolderForTest(std::string());
    }
    const std::string& Path() const { return folder_.Path(); }
    std::string File(const std::string& name) const { return apptest::ReadBytes(folder_.Path() + name); }

    // The texts of the message boxes shown, but for the station tab's: it
    // fetches its lists when shown and, without sites here, warns that the
    // fetch failed.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const std::string& text : log_.texts)
            if (text != TFrameConfigTvChUv::kAreaErrorText && text != TFrameConfigTvChPage::kFetchErrorText)
                texts.push_back(text);
        return texts;
    }
    std::vector<TColor> Colors;    // the answers of the next colour dialogs
    std::vector<TColor> Offered;   // the colours the dialogs opened on

private:
    fetchtest::TProgramFolder folder_;
    QTemporaryDir keys_;
    uitest::TMessageLog log_;
};

// --- the BS digital station page without the network ---

// BSn: channel 100+n, on a grid page of its own (so that unchecking it
// deletes it from the table).
inline void SetBsDigitalStation(TDataTvChannelItem& station, int n)
{
    station.Name = "BS" + std::to_string(n);
    station.ChannelTv = 100 + n;
    station.ChannelEx = 100 + n;
    station.Mode = tcmBsDigital;
    station.AdrNo = "3001";
    station.PageNo = n - 1;
    station.UseTvGuide = true;
}

// The page's cache in the temp folder, which it lists BS1..BScount from
// instead of fetching.
inline bool WriteBsDigitalCache(int count)
{
    TDataTvChannel cache;
    for (int n = 1; n <= count; ++n) SetBsDigitalStation(*cache.Items.Add(), n);
    TStringListKey key;
    cache.SaveToKey(key);
    return key.SaveToFile(GetTempFolder() + "tmp_ChBsDigital.ini");
}

// --- driving widgets as the user does ---

// A click on a visible, enabled button (the button's clicked signal, as
// the mouse gives it).
inline void Click(QAbstractButton* button)
{
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->text()));
    button->click();
}

// Types text into edit, replacing what it held, and leaves it.
inline void TypeAndLeave(QLineEdit* edit, const std::string& sjis)
{
    edit->setFocus();
    edit->selectAll();
    edit->setText(ui::Q(sjis));
    emit edit->editingFinished();
}

inline void ChooseRow(QListWidget* list, int row) { list->setCurrentRow(row); }

inline std::string TextOf(const QLineEdit* edit) { return ui::S(edit->text()); }

using uitest::Lines;

}  // namespace configtest
