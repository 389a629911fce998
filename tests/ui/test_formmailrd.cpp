// The mail road of the reservation editor against a real mail server on
// loopback (with and without CRAM-MD5): what the mail dialog shows, what
// reaches the server, the messages at the end of a mail, and the editor
// closing with OK however the mail dialog closes.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>

#include "UiTestKit.h"
#include "helpers/SmtpPeer.h"
#include "net/WinSockVSmtpClient.h"
#include "tv/DataTvScheduleItem.h"
#include "ui/FormMailRd.h"
#include "ui/FormRdRate.h"
#include "ui/FrameRdRate.h"
#include "ui/FrameRdRec.h"

using uitest::RunRd;
using uitest::TRecorderPair;
using uitest::TUiModel;

namespace {

constexpr int kNhk = 1024;
const char kTitle[] = "夜のドラマ";
const char kUser[] = "tivalo";
const char kPassword[] = "s3cret";
// The recorder's default mail template filled for the programme below on
// channel "1" at SP and M1.
const char kCommand[] = "open 4649 20080305 2000 2100 1 SP A ";

// A mail server, the two recorders (the X5 one with a mail address and
// password) and the mail account pointing at the server.
struct TWorld {
    helpers::TSmtpPeer peer;
    TRecorderPair rds;
    std::unique_ptr<TUiModel> model;

    TWorld(bool cramMd5, const std::string& password)
    {
        QString error;
        QVERIFY2(peer.Start(kUser, kPassword, cramMd5, &error), qPrintable(error));
        model = std::make_unique<TUiModel>([&](TDataConfig& c) {
            rds.AddTo(c, {{kNhk, -1, "1"}});
            TDataConfigRdItem* x5 = c.ConfigRd.Items.GetItem(0);
            x5->MailAddress = "rd@example.jp";
            x5->MailPassword = "4649";
            c.ConfigRd.Items.GetItem(1)->MailAddress = "bedroom@example.jp";
            c.Mail.Host = "127.0.0.1";
            c.Mail.Port = peer.Port();
            c.Mail.Auth = cramMd5 ? 1 : 0;
            c.Mail.User = kUser;
            c.Mail.Password = password;
            c.Mail.FromMail = "tv@example.jp";
            c.Mail.FromName = "Tivalo";
        });
        for (int i = 0; i < 2; ++i)
            QCOMPARE(RunRd(model->Rd(i), [](TGetRd& rd) { rd.GetRdInfo(); }).finished, 1);
    }
};

void SetProgramme(TDataTvScheduleItem& p)
{
    apptest::SetProgramme(p, kNhk, -1, TDateTimeCtrl(2008, 3, 5, 20, 0), TDateTimeCtrl(2008, 3, 5, 21, 0), kTitle);
}

// An editor booking the programme on recorder rd, shown.
struct TBooking {
    TFormRdRate editor;
    explicit TBooking(int rd)
    {
        SetProgramme(*editor.Programme);
        editor.RdIndex = rd;
        editor.New = true;
        editor.show();
    }
};

}  // namespace

class TestFormMailRd : public QObject {
    Q_OBJECT

private slots:
    void mailRoad_data()
    {
        QTest::addColumn<bool>("cramMd5");
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("plain") << false << true;
        QTest::newRow("CRAM-MD5") << true << true;
        QTest::newRow("CRAM-MD5, wrong password") << true << false;
    }
    void mailRoad()
    {
        QFETCH(bool, cramMd5);
        QFETCH(bool, rightPassword);
        TWorld w(cramMd5, rightPassword ? kPassword : "wrong");
        TBooking b(0);
        b.editor.BtnMail->click();
        TFormMailRd* mail = b.editor.MailDialog();
        QVERIFY(mail);
        QVERIFY(mail->isVisible());
        QVERIFY(mail->isModal());
        QVERIFY(b.editor.isVisible());   // the editor waits under it
        QCOMPARE(uitest::S(mail->windowTitle()), std::string("RDへのメール送信による予約"));
        QCOMPARE(uitest::S(mail->EditAddress->text()), std::string("rd@example.jp"));
        QCOMPARE(uitest::S(mail->EditTitle->text()), std::string("RDへの予約"));
        QCOMPARE(uitest::S(mail->MemoMsg->toPlainText()), std::string(kCommand));
        QVERIFY(mail->BtnSend->isDefault());
        uitest::SavePng(mail, "mail_dialog");

        uitest::TMessageLog log;
        mail->EditAddress->setText("other@example.jp");
        mail->BtnSend->click();
        QVERIFY(!mail->BtnSend->isEnabled());   // no second mail while one is on its way
        QVERIFY(uitest::WaitFor([&] { return !log.texts.empty(); }, 15000));
        QCOMPARE(int(log.texts.size()), 1);
        QVERIFY(mail->BtnSend->isEnabled());
        const std::vector<helpers::TReceivedMail> mails = w.peer.Mails();
        if (rightPassword) {
            QCOMPARE(log.types[0], TMsgDlgType::Information);
            QCOMPARE(log.texts[0], std::string("正常に送信されました"));
            QCOMPARE(int(mails.size()), 1);
            QVERIFY(mails[0].Envelope.find("to other@example.jp\n") != std::string::npos);
            QVERIFY(mails[0].Envelope.find("from tv@example.jp\n") != std::string::npos);
            QVERIFY(mails[0].Raw.find("To: RD <other@example.jp>\r\n") != std::string::npos);
            QCOMPARE(mails[0].Body, std::string(kCommand) + "\r\n");
            QVERIFY(mails[0].Envelope.find(cramMd5 ? "auth yes" : "auth no") != std::string::npos);
        } else {
            QCOMPARE(log.types[0], TMsgDlgType::Warning);
            QCOMPARE(log.texts[0], TFormMailRd::FailureText(kSmtpAuthAnswer));
            QCOMPARE(int(mails.size()), 0);
        }

        // Closing the mail dialog, however, closes the editor with OK.
        mail->BtnCancel->click();
        QVERIFY(uitest::WaitFor([&] { return !b.editor.isVisible(); }, 20000));
        QCOMPARE(b.editor.result(), int(QDialog::Accepted));
        QVERIFY(!b.editor.MailDialog());
    }

    // The booking entry point with the mail dialog cancelled: the editor
    // still gives OK, the title typed before goes with it, and the add
    // reaches the recorder.
    void cancelledMailStillBooks()
    {
        TWorld w(false, kPassword);
        bool mailOpened = false;
        uitest::Later([&] {
            auto* editor = uitest::ActiveModal<TFormRdRate>();
            if (!editor) return;
            QLineEdit* title = editor->X5Panel->FrameRdRecTitle1->EditTitle;
            title->setFocus();
            title->selectAll();
            uitest::Type(title, "録画する番組");
            editor->BtnMail->click();
            TFormMailRd* mail = editor->MailDialog();
            if (!mail) return;
            mailOpened = mail->isVisible();
            mail->BtnCancel->click();
        });
        TDataTvScheduleItem p;
        SetProgramme(p);
        QVERIFY(TFormRdRate::BookProgramme(nullptr, p, 0));
        QVERIFY(mailOpened);
        QVERIFY(uitest::WaitFor([&] { return w.rds.X5.Entries().size() == 1 && !w.model->Rd(0).Driver()->Running(); }));
        QCOMPARE(w.rds.X5.Entries()[0].Title, std::string("録画する番組"));
        QCOMPARE(int(w.peer.Mails().size()), 0);
    }

    // The mail goes to the recorder chosen last; one whose driver builds no
    // command gets an empty body.
    void mailOfTheRecorderChosen()
    {
        TWorld w(false, kPassword);
        TBooking b(0);
        b.editor.LBoxRdList->setCurrentRow(1);
        QCOMPARE(b.editor.RdIndex, 1);
        b.editor.BtnMail->click();
        TFormMailRd* mail = b.editor.MailDialog();
        QVERIFY(mail);
        QCOMPARE(mail->MemoMsg->toPlainText(), QString());
        QCOMPARE(uitest::S(mail->EditAddress->text()), std::string("bedroom@example.jp"));
        mail->reject();
        QVERIFY(uitest::WaitFor([&] { return !b.editor.isVisible(); }, 20000));
        QCOMPARE(b.editor.result(), int(QDialog::Accepted));
    }

    // The dialog freed while a mail is on its way: nothing arrives after it.
    void closedWhileSending()
    {
        TWorld w(false, kPassword);
        uitest::TMessageLog log;
        auto mail = std::make_unique<TFormMailRd>();
        mail->show();
        mail->EditAddress->setText("rd@example.jp");
        mail->SetMessage("open");
        mail->BtnSend->click();
        QVERIFY(!mail->BtnSend->isEnabled());
        mail.reset();
        uitest::WaitFor([] { return false; }, 300);
        QVERIFY(log.texts.empty());
    }
};

QTEST_MAIN(TestFormMailRd)
#include "test_formmailrd.moc"
