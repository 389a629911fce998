// The model definition editor: edits reach only its copy until OK, which
// hands them back and writes define.ini in the list's order; models and
// encoders are added, renamed, moved and deleted without the frames
// keeping a freed one; refused names keep the dialog open.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ConfigTestKit.h"
#include "app/DataDefine.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "ui/FormDefine.h"
#include "ui/FrameDefineRd.h"
#include "ui/FrameDefineRdEncode.h"
#include "ui/FrameDefineRdEtc.h"

using configtest::ChooseRow;
using uitest::Pick;
using configtest::Click;
using configtest::Lines;
using configtest::TextOf;
using configtest::TypeAndLeave;
using configtest::TUiFolders;

namespace {

using TNames = std::vector<std::string>;

// The models named in define.ini, in order.
TNames DefinedModels(const std::string& path)
{
    TStringListKey key;
    key.LoadFromFile(path);
    const TStringListEx* rd = key.GetSection("RD");
    return rd ? rd->Lines() : TNames{};
}

TNames ModelNames(const TDataDefine& define)
{
    TNames names;
    for (const auto& model : define.DefineRd.Items) names.push_back(model->Name);
    return names;
}

// Runs TFormDefine::Execute on live; act works on the open dialog from the
// event loop and ends it.
bool ExecuteWith(TDataDefine& live, const std::function<void(TFormDefine&)>& act)
{
    uitest::Later([act] {
        auto* form = uitest::ActiveModal<TFormDefine>();
        QVERIFY(form);
        act(*form);
    });
    return TFormDefine::Execute(live);
}

}  // namespace

class TestFormDefine : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        folders_ = std::make_unique<TUiFolders>();
        live_ = std::make_unique<TDataDefine>();
        QVERIFY(live_->Load());
        shipped_ = ModelNames(*live_);
        QCOMPARE(shipped_.size(), size_t(6));
    }
    void cleanup()
    {
        live_.reset();
        folders_.reset();
    }

    // Cancel and the close box after many edits leave define.ini and the
    // live definitions as they were; Enter and Escape close nothing.
    void cancelChangesNothing()
    {
        const std::string before = folders_->File("define.ini");
        for (int pass = 0; pass < 2; ++pass) {
            const bool ok = ExecuteWith(*live_, [pass](TFormDefine& form) {
                TFrameDefineRd& frame = *form.FrameDefineRd;
                QCOMPARE(form.windowTitle(), ui::Q("RD操作用環境変数を編集"));
                Click(frame.BtnAdd);
                TypeAndLeave(frame.EditName, "RD-Z");
                Click(frame.BtnDown);
                frame.PageControl->setCurrentWidget(frame.FrameDefineRdEtc1);
                Click(frame.FrameDefineRdEtc1->ChkBoxAspect);
                frame.PageControl->setCurrentWidget(frame.FrameDefineRdEncode1);
                Click(frame.FrameDefineRdEncode1->BtnDel);
                ChooseRow(frame.LBoxRd, 5);
                Click(frame.BtnDel);
                QTest::keyClick(frame.EditName, Qt::Key_Return);
                QTest::keyClick(frame.EditName, Qt::Key_Escape);
                QTest::keyClick(&form, Qt::Key_Escape);
                QVERIFY(form.isVisible());
                if (pass == 0)
                    Click(form.BtnCancel);
                else
                    form.close();
            });
            QVERIFY(!ok);
        }
        QCOMPARE(folders_->File("define.ini"), before);
        QCOMPARE(ModelNames(*live_), shipped_);
        QVERIFY(!live_->DefineRd.FindByName("RD-X5")->Aspect);
        QCOMPARE(live_->DefineRd.FindByName("RD-X5")->Encode.Items.Count(), 2);
    }

    // ▲ on the first line and ▼ on the last do nothing; a moved model keeps
    // its definition and takes its new place in define.ini after OK.
    void movingModelsOrdersDefineIni()
    {
        const bool ok = ExecuteWith(*live_, [](TFormDefine& form) {
            TFrameDefineRd& frame = *form.FrameDefineRd;
            uitest::SavePng(&form, QStringLiteral("define_models"));
            QCOMPARE(frame.LBoxRd->currentRow(), 0);
            Click(frame.BtnUp);
            QCOMPARE(frame.LBoxRd->currentRow(), 0);
            Click(frame.BtnDown);
            Click(frame.BtnDown);
            QCOMPARE(frame.LBoxRd->currentRow(), 2);
            QCOMPARE(TextOf(frame.EditName), std::string("RD-X5"));
            QCOMPARE(frame.Current->Name, std::string("RD-X5"));
            ChooseRow(frame.LBoxRd, 5);
            Click(frame.BtnDown);
            QCOMPARE(frame.LBoxRd->currentRow(), 5);
            Click(frame.BtnUp);
            QCOMPARE(Lines(frame.LBoxRd),
                     (TNames{"RD-H1", "RD-H1EX", "RD-X5", "RD-XS46", "RD-XD91", "RD-XS48"}));
            Click(form.BtnOk);
        });
        QVERIFY(ok);
        const TNames order{"RD-H1", "RD-H1EX", "RD-X5", "RD-XS46", "RD-XD91", "RD-XS48"};
        QCOMPARE(ModelNames(*live_), order);
        QCOMPARE(DefinedModels(folders_->Path() + "define.ini"), order);
        TDataDefine again;
        QVERIFY(again.Load());
        QCOMPARE(again.DefineRd.FindByName("RD-X5")->Encode.Items.Count(), 2);
        QCOMPARE(int(again.DefineRd.FindByName("RD-XD91")->Engine), 5);
        QCOMPARE(again.TvGenre.Items.Count(), live_->TvGenre.Items.Count());   // the genre defaults stay
    }

    // Added models are "RD-" lines that the selection does not move to;
    // renaming updates the line on leaving the box; the engine and the
    // switches store when picked.
    void addRenameAndSwitches()
    {
        const bool ok = ExecuteWith(*live_, [](TFormDefine& form) {
            TFrameDefineRd& frame = *form.FrameDefineRd;
            ChooseRow(frame.LBoxRd, 1);
            Click(frame.BtnAdd);
            Click(frame.BtnAdd);
            QCOMPARE(frame.LBoxRd->count(), 8);
            QCOMPARE(Lines(frame.LBoxRd)[6], std::string("RD-"));
            QCOMPARE(Lines(frame.LBoxRd)[7], std::string("RD-"));
            QCOMPARE(frame.LBoxRd->currentRow(), 1);
            ChooseRow(frame.LBoxRd, 7);
            QVERIFY(frame.PanelClient->isEnabled());
            QCOMPARE(frame.CBoxEngine->currentText(), QStringLiteral("RD-X5"));
            QCOMPARE(frame.FrameDefineRdEncode1->LBoxEncode->count(), 0);
            QVERIFY(!frame.FrameDefineRdEncode1->PanelItem->isEnabled());
            TypeAndLeave(frame.EditName, "RD-Z1");
            QCOMPARE(Lines(frame.LBoxRd)[7], std::string("RD-Z1"));
            Pick(frame.CBoxEngine, 5);
            frame.PageControl->setCurrentWidget(frame.FrameDefineRdEtc1);
            uitest::SavePng(&form, QStringLiteral("define_switches"));
            Click(frame.FrameDefineRdEtc1->ChkBoxFolder);
            Click(frame.FrameDefineRdEtc1->ChkBoxChapSilent);
            ChooseRow(frame.LBoxRd, 6);
            TypeAndLeave(frame.EditName, "RD-Z0");
            Click(form.BtnOk);
        });
        QVERIFY(ok);
        const TDataDefineRdItem* z1 = live_->DefineRd.FindByName("RD-Z1");
        QVERIFY(z1);
        QCOMPARE(int(z1->Engine), 5);
        QVERIFY(z1->Folder && z1->ChapterSilent && !z1->Aspect && !z1->ChapterDvd && !z1->ChapterMultiVoice);
        QCOMPARE(DefinedModels(folders_->Path() + "define.ini").back(), std::string("RD-Z1"));
    }

    // A new encoder is "R1" sending 0; its kind changes without its
    // caption; deleting the last encoder leaves the encoder panel disabled
    // and holding none.
    void encoders()
    {
        TFormDefine form;
        form.Define->Assign(*live_);
        form.show();
        TFrameDefineRd& frame = *form.FrameDefineRd;
        TFrameDefineRdEncode& encode = *frame.FrameDefineRdEncode1;
        TDataRdRecReserveEncodeItems& encoders = frame.Current->Encode.Items;
        uitest::SavePng(&form, QStringLiteral("define_encoders"));
        QCOMPARE(Lines(encode.LBoxEncode), (TNames{"R1", "R2"}));
        QCOMPARE(encode.LBoxEncode->currentRow(), 0);
        QVERIFY(!encode.EditNo->isEnabled());
        QCOMPARE(encode.EditNo->text(), QString());
        Click(encode.BtnAdd);
        QCOMPARE(encoders.Count(), 3);
        ChooseRow(encode.LBoxEncode, 2);
        QCOMPARE(TextOf(encode.EditName), std::string("R1"));
        QCOMPARE(TextOf(encode.EditValue), std::string("0"));
        QCOMPARE(encode.CBoxMode->currentIndex(), 0);
        Pick(encode.CBoxMode, 3);
        QCOMPARE(int(encoders.GetItem(2)->Mode), 3);
        QCOMPARE(Lines(encode.LBoxEncode)[2], std::string("R1"));
        TypeAndLeave(encode.EditName, "ＴＳ２");
        TypeAndLeave(encode.EditValue, "7");
        QCOMPARE(Lines(encode.LBoxEncode)[2], std::string("ＴＳ２"));
        QCOMPARE(encoders.GetItem(2)->Value, std::string("7"));

        for (int left = 2; left >= 0; --left) {
            Click(encode.BtnDel);
            QCOMPARE(encoders.Count(), left);
            QCOMPARE(encode.LBoxEncode->count(), left);
        }
        QVERIFY(!encode.PanelItem->isEnabled());
        QVERIFY(encode.Current == nullptr);
        emit encode.EditName->editingFinished();   // a late leave stores nowhere
        Click(encode.BtnDel);
        form.reject();
    }

    // Deleting the selected model shows the one that took its place; the
    // last one gone, the panel is disabled and no frame holds a model.
    // After OK the deleted models are gone from define.ini.
    void deletingModels()
    {
        const bool ok = ExecuteWith(*live_, [](TFormDefine& form) {
            TFrameDefineRd& frame = *form.FrameDefineRd;
            ChooseRow(frame.LBoxRd, 1);
            Click(frame.BtnDel);
            QCOMPARE(frame.LBoxRd->count(), 5);
            QCOMPARE(frame.LBoxRd->currentRow(), 1);
            QCOMPARE(TextOf(frame.EditName), std::string("RD-H1EX"));
            QCOMPARE(frame.Current->Name, std::string("RD-H1EX"));
            ChooseRow(frame.LBoxRd, 4);
            Click(frame.BtnDel);
            QCOMPARE(frame.LBoxRd->currentRow(), 0);
            QCOMPARE(TextOf(frame.EditName), std::string("RD-X5"));
            QCOMPARE(Lines(frame.LBoxRd), (TNames{"RD-X5", "RD-H1EX", "RD-XS46", "RD-XS48"}));
            Click(form.BtnOk);
        });
        QVERIFY(ok);
        QCOMPARE(DefinedModels(folders_->Path() + "define.ini"), (TNames{"RD-X5", "RD-H1EX", "RD-XS46", "RD-XS48"}));
        TStringListKey key;
        key.LoadFromFile(folders_->Path() + "define.ini");
        QVERIFY(key.GetSection("RD-H1") == nullptr);
        QVERIFY(key.GetSection("RD-XD91_Encode") == nullptr);

        TFormDefine form;
        form.Define->Assign(*live_);
        form.show();
        TFrameDefineRd& frame = *form.FrameDefineRd;
        while (frame.LBoxRd->count() > 0) Click(frame.BtnDel);
        QVERIFY(!frame.PanelClient->isEnabled());
        QVERIFY(frame.Current == nullptr);
        QVERIFY(frame.FrameDefineRdEncode1->Definition == nullptr);
        QVERIFY(frame.FrameDefineRdEncode1->Current == nullptr);
        QVERIFY(frame.FrameDefineRdEtc1->Definition == nullptr);
        Click(frame.BtnUp);
        Click(frame.BtnDown);
        emit frame.EditName->editingFinished();
        QCOMPARE(form.Define->DefineRd.Items.Count(), 0);
        form.reject();
    }

    // A refused name shows a message, selects its model and keeps the
    // dialog open; once mended, OK closes it.
    void refusedNamesKeepTheDialogOpen_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("another's name") << QByteArray("rd-x5");
        QTest::newRow("RD") << QByteArray("RD");
        QTest::newRow("TvGenre") << QByteArray("TvGenre");
        QTest::newRow("TvColumn") << QByteArray("tvcolumn");
        QTest::newRow("another's encoders") << QByteArray("RD-X5_Encode");
        QTest::newRow("a heading") << QByteArray("[RD]");
        QTest::newRow("line break") << QByteArray("RD-\nX");
    }
    void refusedNamesKeepTheDialogOpen()
    {
        QFETCH(QByteArray, name);
        const std::string before = folders_->File("define.ini");
        const bool ok = ExecuteWith(*live_, [name](TFormDefine& form) {
            TFrameDefineRd& frame = *form.FrameDefineRd;
            ChooseRow(frame.LBoxRd, 3);
            // Still being typed when OK is clicked: OK stores it first.
            frame.EditName->setFocus();
            frame.EditName->setText(ui::Q(name.toStdString()));
            QCOMPARE(form.focusWidget(), frame.EditName);
            Click(form.BtnOk);
            QVERIFY(form.isVisible());
            QCOMPARE(frame.LBoxRd->currentRow(), 3);
            QCOMPARE(TextOf(frame.EditName), name.toStdString());
            TypeAndLeave(frame.EditName, "RD-Q");
            Click(form.BtnOk);
            QVERIFY(!form.isVisible());
        });
        QVERIFY(ok);
        QCOMPARE(folders_->Messages().size(), size_t(1));
        QCOMPARE(ModelNames(*live_)[3], std::string("RD-Q"));
        QVERIFY(folders_->File("define.ini") != before);
    }

    // A define.ini that cannot be written is reported; the definitions are
    // taken over all the same.
    void failedWriteIsReported()
    {
        platform::SetProgramFolderForTest(folders_->Path() + "missing/folder/");
        const bool ok = ExecuteWith(*live_, [](TFormDefine& form) {
            TypeAndLeave(form.FrameDefineRd->EditName, "RD-X6");
            Click(form.BtnOk);
        });
        QVERIFY(ok);
        QCOMPARE(folders_->Messages().size(), size_t(1));
        QVERIFY(folders_->Messages()[0].find("define.ini") != std::string::npos);
        QCOMPARE(ModelNames(*live_)[0], std::string("RD-X6"));
    }

private:
    std::unique_ptr<TUiFolders> folders_;
    std::unique_ptr<TDataDefine> live_;
    TNames shipped_;
};

QTEST_MAIN(TestFormDefine)
#include "test_formdefine.moc"
