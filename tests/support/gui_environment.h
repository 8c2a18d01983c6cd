#pragma once

#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ostreva {

/// Text and pictures need a GUI application for their fonts and image plugins, but no screen:
/// a test program that includes this header gets one on Qt's offscreen platform.
class GuiEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        if (QGuiApplication::instance() != nullptr)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[14] = "ostreva_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

[[maybe_unused]] inline testing::Environment* const gui_environment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

/// Collects the warnings Qt prints while it lives.
class QtWarnings {
public:
    QtWarnings() {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&QtWarnings::handle);
    }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    const std::vector<std::string>& messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_messages.push_back(message.toStdString());
    }
    static inline std::vector<std::string> s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace ostreva
