/*
 * Shows and edits the five on/off capabilities of a recorder model as check boxes. kSwitches pairs
 * each box of the frame with the bool field of TDataDefineRdItem it mirrors, so the constructor's
 * wiring and ShowSwitches walk one table; a new switch needs its box and one table entry.
 * Definition is set from outside, then ShowSwitches copies the fields into the boxes, and clicks
 * write back into Definition.
 */
#include "ui/FrameDefineRdEtc.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "recorder/DataDefineRd.h"
#include "ui/FormTools.h"

namespace {

struct TSwitch {
    QCheckBox* TFrameDefineRdEtc::*Box;
    bool TDataDefineRdItem::*Field;
};

constexpr TSwitch kSwitches[] = {
    {&TFrameDefineRdEtc::ChkBoxChapterDvd, &TDataDefineRdItem::ChapterDvd},
    {&TFrameDefineRdEtc::ChkBoxFolder, &TDataDefineRdItem::Folder},
    {&TFrameDefineRdEtc::ChkBoxAspect, &TDataDefineRdItem::Aspect},
    {&TFrameDefineRdEtc::ChkBoxChapMultiVoice, &TDataDefineRdItem::ChapterMultiVoice},
    {&TFrameDefineRdEtc::ChkBoxChapSilent, &TDataDefineRdItem::ChapterSilent},
};

}  // namespace

TFrameDefineRdEtc::TFrameDefineRdEtc(QWidget* parent) : QWidget(parent)
{
    auto* group = new QGroupBox(ui::Q("機能の有無"), this);
    auto* boxes = new QVBoxLayout(group);
    ChkBoxChapterDvd = new QCheckBox(ui::Q("DVDチャプター"), group);
    ChkBoxFolder = new QCheckBox(ui::Q("フォルダ機能"), group);
    ChkBoxAspect = new QCheckBox(ui::Q("アスペクト比"), group);
    ChkBoxChapMultiVoice = new QCheckBox(ui::Q("音声多重チャプター"), group);
    ChkBoxChapSilent = new QCheckBox(ui::Q("無音部チャプター"), group);
    for (const TSwitch& s : kSwitches) {
        QCheckBox* box = this->*s.Box;
        boxes->addWidget(box);
        // s is captured by value, so each handler writes its own field; clicked is not emitted by
        // setChecked, so ShowSwitches never writes back.
        connect(box, &QCheckBox::clicked, this, ui::Guarded(ui::WhileSet(Definition, [this, s](bool on) { Definition->*s.Field = on; })));
    }
    boxes->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
}

void TFrameDefineRdEtc::ShowSwitches()
{
    for (const TSwitch& s : kSwitches) (this->*s.Box)->setChecked(Definition && Definition->*s.Field);
}
