#pragma once
// What the colour-management and printing-setup dialogs are tested over: settings in a file of
// the test's own, a user colour folder holding a few small profiles, a fake print system with a
// photo printer whose driver names one of them, the test plug-in, and hooks that record every
// message box and answer the profile file dialog. The process-wide colour settings and edited
// print configuration are put back after each test.

#include "../engine/TestPlugIn.h"
#include "Lumo/colour/BrowseForProfile.h"
#include "Lumo/colour/CColorManagement.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/IccReader.h"
#include "platform/FakePrintSystem.h"
#include "platform/MessageBeep.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include "support/IccProfileFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

class ColourDialogTest : public ::testing::Test
{
protected:
    ColourDialogTest()
        : m_oldConfig(qgetenv("QUILLMARK_CONFIG")), m_oldData(qgetenv("XDG_DATA_HOME")),
          m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")), m_printSystem(printSystem)
    {
        qputenv("QUILLMARK_CONFIG", dir.filePath("Quillmark.reg").toUtf8());
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        Registry::ResetGlobal();
        QDir().mkpath(Icc());
        Install("display-rgb.icc", "mntr", "RGB ", "Test RGB Display", "Display rights");
        Install("printer-rgb.icc", "prtr", "RGB ", "Test RGB Printer", "Printer rights");
        Install("printer-cmyk.icc", "prtr", "CMYK", "Test CMYK Printer", "CMYK rights");
        Install("scanner-rgb.icc", "scnr", "RGB ", "Test RGB Scanner", "Scanner rights");
        printSystem.AddPrinter("Photo", FakePrintSystem::PhotoPrinter(), Icc() + "/printer-rgb.icc");
        printSystem.AddPrinter("Alpha", FakePrintSystem::PhotoPrinter());
        TestPlugIn::Register(PlugInLoader::Global(), plugIn);
        m_settings = ColorManagement.GetSettings();
        m_config = EditedPrintConfig();
        m_nextNo = FilenameNextNo.load();
        m_boxes = MessageBox::SetHook([this](const MessageBox::Request& request) {
            boxes << request.text;
            return IDOK;
        });
        m_beeps = SetMessageBeepHook([this](UINT) { ++beeps; });
        m_browse = SetBrowseForProfileHook([this](CString& path) {
            if (browseTo.isEmpty())
                return false;
            path = browseTo;
            return true;
        });
    }

    ~ColourDialogTest() override
    {
        SetBrowseForProfileHook(std::move(m_browse));
        SetMessageBeepHook(std::move(m_beeps));
        MessageBox::SetHook(std::move(m_boxes));
        FilenameNextNo = m_nextNo;
        SetEditedPrintConfig(m_config);
        ColorManagement.SetSettings(m_settings);
        PlugInLoader::Global().UnregisterClass(TestPlugIn::kClsid);
        Registry::ResetGlobal();
        qputenv("QUILLMARK_CONFIG", m_oldConfig);
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_oldData);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString Icc() const { return dir.path() + "/icc"; }

    // A profile of the class and colour space with a description and a rights notice, in the
    // user's colour folder.
    void Install(const QString& name, const char* profileClass, const char* colorSpace, const QByteArray& description,
                 const QByteArray& rights)
    {
        using namespace IccProfileFixture;
        Write(Icc() + '/' + name, Profile(profileClass, colorSpace,
                                          {{IccSignature("desc"), DescTag(description)},
                                           {IccSignature("cprt"), TextTag(rights)}}));
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static void SetSettings(bool enabled, bool softProofing = false, int intent = 0, int bitmapSpace = 1,
                            const QString& iccFile = QString())
    {
        auto settings = std::make_shared<CColorManagement::Settings>();
        settings->Enabled = enabled;
        settings->SoftProofing = softProofing;
        settings->Intent = intent;
        settings->BitmapSpace = bitmapSpace;
        settings->BitmapSpaceIccFile = iccFile;
        ColorManagement.SetSettings(settings);
    }

    // Runs answer on the next modal dialog that opens (once the event loop gets to it).
    template <class Answer>
    static void OnNextModal(Answer answer)
    {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            answer(modal);
        });
        timer->start();
    }

    QTemporaryDir dir;
    FakePrintSystem printSystem;
    TestPlugInState plugIn;
    QStringList boxes;
    int beeps = 0;
    // The file the profile dialog answers with; empty cancels it.
    QString browseTo;

private:
    QByteArray m_oldConfig;
    QByteArray m_oldData;
    bool m_hadData;
    ScopedPrintSystem m_printSystem;
    CColorManagement::SettingsPtr m_settings;
    PrintConfig m_config;
    int m_nextNo = 1;
    MessageBox::Hook m_boxes;
    MessageBeepHook m_beeps;
    BrowseForProfileHook m_browse;
};
