// "Network timer ..." in the welcome and Program Options dialogs: the address is typed,
// checked (form, then whether anything answers there) and stored beside timer.ini.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <cerrno>
#include <optional>
#include <tuple>

#include "link/port_map.h"
#include "link/timer_link.h"
#include "project/settings.h"
#include "support/fake_clock.h"
#include "support/fake_port.h"
#include "support/child_process.h"
#include "support/ser2net_process.h"
#include "support/tls_material.h"
#include "support/zmrctl_process.h"
#include "link/tls_files.h"
#include "windows/programoptions.h"
#include "windows/start_up.h"
#include "windows_world.h"

namespace zmr::testing {
namespace {

struct NetworkTimerTest : ::testing::Test {
  NetworkTimerTest() {
    w.main().FormShow();
    EXPECT_TRUE(listening.listen(QHostAddress::LocalHost));
  }

  // One showing of the network dialog: each entry is typed over the field and sent
  // with Enter, as a user does.
  void Type(std::vector<QString> entries) {
    w.runner.scripts.push_back([this, entries](ConsoleDialog& dialog) {
      auto* field = Control<QLineEdit>(dialog, "networkaddress");
      prompt = Control<QLabel>(dialog, "networkprompt")->text();
      shown_text = field->text();
      for (const QString& entry : entries) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, entry);
        QTest::mouseClick(Control<QPushButton>(dialog, "networkok"), Qt::LeftButton);
      }
      accepted = dialog.result() == QDialog::Accepted;
    });
  }
  QString Mapped(int n) { return ReadPortMap(w.dir.folder()).count(n) ? ReadPortMap(w.dir.folder()).at(n).text() : ""; }
  QString Listening() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(listening.serverPort()); }

  FakeClock clock;
  FakePort port{clock};
  TimerLink link{port, clock};
  World w{{}, &link};
  QTcpServer listening;  // something that answers on loopback
  QString prompt, shown_text;
  bool accepted = false;
};

TEST_F(NetworkTimerTest, OptionsStoresACheckedAddressForTheChosenPort) {
  Tprogramoptionsform& options = w.windows().programoptionsform();
  options.FormShow();
  Control<QGroupBox>(options, "selectcomms")->findChildren<QRadioButton*>()[2]->click();

  Type({"rfc2217://[fd00::20:2217", "tcp://10.0.4.20:99999", Listening()});
  QTest::mouseClick(Control<QPushButton>(options, "networkbut"), Qt::LeftButton);

  EXPECT_EQ(w.runner.shown.back(), "networktimerform");
  EXPECT_EQ(prompt, "The address of the timer that Com 3 leads to (leave it empty for this PC's own port):");
  EXPECT_EQ(shown_text, "");
  EXPECT_EQ(w.prompts.texts(), (std::vector<QString>{"Close the IPv6 address with ] and put :PORT after it.",
                                                     "The port number must be 1 to 65535."}));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Mapped(3), Listening());
  EXPECT_EQ(Control<QLabel>(options, "portdevice")->text(), Listening().prepend("Com 3 is ") + " (network, cleartext)");
  EXPECT_FALSE(link.port().isOpen());  // the next request connects to the new address
  EXPECT_EQ(QFileInfo(w.iniPath()).size(), kSettingsFileSize);
  EXPECT_EQ(w.data->settings.com_port, 3);
}

TEST_F(NetworkTimerTest, NothingAnsweringAsksBeforeStoringAndEmptyGoesBackToThePcsOwnPort) {
  const int closed = FreeLoopbackPort();
  const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(closed);
  const QString question = QString("Unable to open com port (win error code: %1)\nNothing accepts connections at "
                                   "127.0.0.1 port %2. Check that ser2net or the device server runs there and "
                                   "listens on that port.\n\nStore %3 for Com 1 anyway?")
                               .arg(ECONNREFUSED)
                               .arg(closed)
                               .arg(address);
  TStartupForm& welcome = w.windows().StartupForm();
  welcome.FormShow();  // com_port 1

  w.prompts.answers = {BoxAnswer::No};
  Type({address});
  QTest::mouseClick(Control<QPushButton>(welcome, "networkbut"), Qt::LeftButton);
  EXPECT_FALSE(accepted);  // the dialog stays for a correction
  EXPECT_EQ(Mapped(1), "");
  ASSERT_EQ(w.prompts.boxes.size(), 1u);
  EXPECT_EQ(w.prompts.boxes[0].kind, BoxKind::Warning);
  EXPECT_EQ(w.prompts.boxes[0].text, question);
  EXPECT_TRUE(w.prompts.cursorBackBeforeEveryBox());

  w.prompts.answers = {BoxAnswer::Yes};
  Type({address});
  QTest::mouseClick(Control<QPushButton>(welcome, "networkbut"), Qt::LeftButton);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Mapped(1), address);
  EXPECT_EQ(Control<QLabel>(welcome, "portdevice")->text(), "Com 1 is " + address + " (network, cleartext)");

  Type({""});
  QTest::mouseClick(Control<QPushButton>(welcome, "networkbut"), Qt::LeftButton);
  EXPECT_EQ(shown_text, address);  // the dialog starts from the stored address
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Mapped(1), "");
  EXPECT_FALSE(Control<QLabel>(welcome, "portdevice")->text().contains("network"));
}

TEST_F(NetworkTimerTest, BothButtonsCarryTheirCaptionAndAreReachedByTab) {
  for (ConsoleDialog* dialog : std::initializer_list<ConsoleDialog*>{&w.windows().StartupForm(),
                                                                     &w.windows().programoptionsform()}) {
    auto* button = Control<QPushButton>(*dialog, "networkbut");
    EXPECT_EQ(button->text(), "Network timer ...");
    EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(Control<QPushButton>(*dialog, "detectbut")->nextInFocusChain(), button);
  }
}

// A secure timer from the dialog alone: "Secure (TLS)" turns the scheme, a server of an
// untrusted CA is told before anything is stored, and the CA, certificate and key chosen
// in the dialog (checked as zmrctl tls checks them) let the address through.
TEST_F(NetworkTimerTest, ASecureTimerIsSetUpWithItsFilesInTheDialog) {
  ASSERT_TRUE(Ser2netInstalled()) << "ser2net is missing; scripts/deps installs it";
  const TlsMaterial& tls = SharedTlsMaterial();
  ZmrsimProcess sim(kZmrsimProgram);
  Ser2netProcess server(sim.device(), Ser2netProcess::Mode::Rfc2217, tls.server());
  const QString plain = QString("rfc2217://127.0.0.1:%1").arg(server.port());
  const QString secure = QString("rfc2217+tls://127.0.0.1:%1").arg(server.port());
  const auto file = [&](const char* name) { return std::optional<QString>(QString::fromStdString(tls.path(name))); };
  const QString folder = QString::fromStdString(tls.path(""));
  const QString nothing_set = "CA: none set; a server's certificate must come from one of this PC's system CAs\n"
                              "This PC: no certificate set; a server that asks for one (ser2net clientauth) turns "
                              "this PC away";

  Tprogramoptionsform& options = w.windows().programoptionsform();
  options.FormShow();
  Control<QGroupBox>(options, "selectcomms")->findChildren<QRadioButton*>()[2]->click();
  std::vector<std::tuple<QString, bool, QString>> seen;  // address, Secure ticked, TLS files
  QStringList ignored_shown;
  w.prompts.answers = {BoxAnswer::No, BoxAnswer::Yes};
  w.runner.scripts.push_back([&](ConsoleDialog& dialog) {
    auto* field = Control<QLineEdit>(dialog, "networkaddress");
    auto* secure_box = Control<QCheckBox>(dialog, "networktls");
    auto* state = Control<QLabel>(dialog, "networktlsstate");
    auto note = [&] { seen.emplace_back(field->text(), secure_box->isChecked(), state->text()); };
    EXPECT_TRUE(Control<QLabel>(dialog, "networkignored")->isHidden());
    EXPECT_FALSE(Control<QPushButton>(dialog, "networktlsclear")->isEnabled());
    QTest::keyClicks(field, plain);
    note();
    QTest::mouseClick(secure_box, Qt::LeftButton, {}, QPoint(10, secure_box->height() / 2));
    note();
    QTest::mouseClick(secure_box, Qt::LeftButton, {}, QPoint(10, secure_box->height() / 2));
    note();
    field->clear();
    QTest::keyClicks(field, secure);
    note();
    // Nothing set yet: this PC does not trust the server, and stores nothing (No).
    QTest::mouseClick(Control<QPushButton>(dialog, "networkok"), Qt::LeftButton);
    // The CA, then a certificate with the wrong key (refused), then with its own.
    w.prompts.file_answers = {file("ca.pem"), file("console.pem"), file("stranger.key"), file("console.pem"),
                              file("console.key")};
    QTest::mouseClick(Control<QPushButton>(dialog, "networkca"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, "networkcert"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, "networkcert"), Qt::LeftButton);
    note();
    EXPECT_TRUE(Control<QPushButton>(dialog, "networktlsclear")->isEnabled());
    QTest::mouseClick(Control<QPushButton>(dialog, "networkok"), Qt::LeftButton);
    accepted = dialog.result() == QDialog::Accepted;
  });
  QTest::mouseClick(Control<QPushButton>(options, "networkbut"), Qt::LeftButton);

  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], std::make_tuple(plain, false, nothing_set));
  EXPECT_EQ(seen[1], std::make_tuple(secure, true, nothing_set));
  EXPECT_EQ(seen[2], std::make_tuple(plain, false, nothing_set));
  EXPECT_EQ(seen[3], std::make_tuple(secure, true, nothing_set));
  EXPECT_TRUE(std::get<2>(seen[4]).startsWith("CA: Test School CA, valid until "));
  EXPECT_TRUE(std::get<2>(seen[4]).contains("\nThis PC: zmr-console, issued by Test School CA, valid until "));
  EXPECT_EQ(w.prompts.texts(),
            (std::vector<QString>{
                QString("Unable to open com port (win error code: %1)\nThe certificate of 127.0.0.1 port %2 "
                        "(bells-server, issued by Test School CA) is not trusted here, so nothing was sent. If it is "
                        "your server's, set the CA that issued it with zmrctl tls --ca FILE, or with Secure (TLS) in "
                        "Network timer.\n\nStore %3 for Com 3 anyway?")
                    .arg(EKEYREJECTED)
                    .arg(server.port())
                    .arg(secure),
                "The key " + folder + "stranger.key does not belong to the certificate " + folder +
                    "console.pem (zmr-console): nothing was stored."}));
  ASSERT_EQ(w.prompts.file_requests.size(), 5u);
  EXPECT_EQ(w.prompts.file_requests[0].caption, "The CA that issued the servers' certificates");
  EXPECT_EQ(w.prompts.file_requests[1].caption, "This PC's certificate");
  EXPECT_EQ(w.prompts.file_requests[2].caption, "The private key of this PC's certificate");
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Mapped(3), secure);
  EXPECT_EQ(Control<QLabel>(options, "portdevice")->text(), "Com 3 is " + secure + " (network, TLS)");
  EXPECT_EQ(TlsFilesIn(w.dir.folder()).key, w.dir.file("tls/key.pem"));
}

// Lines of the mapping file that map nothing are named in the dialog, and the port they
// name leads nowhere; Clear takes the TLS files back after asking.
TEST_F(NetworkTimerTest, AnOverridingVariableAndIgnoredMappingLinesAreNamedAndTheTlsFilesCleared) {
  {
    QFile map(w.dir.file("ports.txt"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("COM2 tcp://user:secret@10.0.4.20:4001\n");
  }
  ASSERT_EQ(StoreTlsFiles(w.dir.folder(), SharedTlsMaterial().console()), "");
  const QString ignored = "ports.txt line 1 is ignored: An address holds no user name or password: give only "
                          "HOST:PORT.";
  TStartupForm& welcome = w.windows().StartupForm();
  welcome.FormShow();
  Control<QGroupBox>(welcome, "portused")->findChildren<QRadioButton*>()[1]->click();
  EXPECT_EQ(Control<QLabel>(welcome, "portdevice")->text(), "Com 2 leads nowhere: ports.txt line 1 is ignored");
  // A ZMR_COM2 decides where Com 2 leads whatever is stored: the dialog says so first.
  setenv("ZMR_COM2", "/dev/ttyUSB9", 1);
  struct Unset {
    ~Unset() { unsetenv("ZMR_COM2"); }
  } unset;
  QString shown, state_after;
  w.prompts.answers = {BoxAnswer::No, BoxAnswer::Yes};
  w.runner.scripts.push_back([&](ConsoleDialog& dialog) {
    shown = Control<QLabel>(dialog, "networkignored")->text();
    EXPECT_EQ(Control<QLineEdit>(dialog, "networkaddress")->text(), "tcp://user:secret@10.0.4.20:4001");  // to mend
    EXPECT_FALSE(Control<QLabel>(dialog, "networkignored")->isHidden());
    QTest::mouseClick(Control<QPushButton>(dialog, "networktlsclear"), Qt::LeftButton);  // No
    EXPECT_TRUE(TlsFilesIn(w.dir.folder()).ca.has_value());
    QTest::mouseClick(Control<QPushButton>(dialog, "networktlsclear"), Qt::LeftButton);  // Yes
    state_after = Control<QLabel>(dialog, "networktlsstate")->text();
    EXPECT_FALSE(Control<QPushButton>(dialog, "networktlsclear")->isEnabled());
    dialog.reject();
  });
  QTest::mouseClick(Control<QPushButton>(welcome, "networkbut"), Qt::LeftButton);
  EXPECT_EQ(shown, "ZMR_COM2 is set (to /dev/ttyUSB9) and wins: while it is set, Com 2 leads there, not to an "
                   "address stored here.\n" + ignored);
  EXPECT_TRUE(state_after.startsWith("CA: none set"));
  EXPECT_FALSE(TlsFilesIn(w.dir.folder()).ca || TlsFilesIn(w.dir.folder()).cert || TlsFilesIn(w.dir.folder()).key);
  EXPECT_EQ(w.prompts.texts(), (std::vector<QString>(2, "Clear the TLS files of this PC? Secure timers then trust "
                                                        "the system's CAs and show no certificate of this PC.")));
}

}  // namespace
}  // namespace zmr::testing
