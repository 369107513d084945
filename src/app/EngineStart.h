#pragma once
// The resident tool engine's start for the window: the runner is chosen (and the engine
// started) on a thread of its own, so the window stays usable meanwhile; Ready() follows on the
// owner's thread with the runner factory the checks then take and a note for the Info log.

#include "core/runner/RunnerChoice.h"
#include "core/workflow/InvoiceTestRun.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class EngineStart : public QObject {
    Q_OBJECT
public:
    using Choose =
        std::function<belegwart::runner::RunnerChoice(const belegwart::runner::RunnerChoiceSettings&)>;

    explicit EngineStart(QObject* parent = nullptr) : QObject(parent) {}
    // Waits for a start still under way.
    ~EngineStart() override;

    // Starts choosing; false (nothing done) when a start was made or a factory is set already.
    bool Start(const belegwart::runner::RunnerChoiceSettings& settings, const Choose& choose);
    // True from Start() until Ready().
    bool Starting() const { return m_thread.joinable() && !m_factory; }
    bool Started() const { return m_thread.joinable(); }
    // Empty until Ready() (or until set).
    const belegwart::workflow::InvoiceTestRun::RunnerFactory& Factory() const { return m_factory; }
    void SetFactory(belegwart::workflow::InvoiceTestRun::RunnerFactory factory) {
        m_factory = std::move(factory);
    }
    // Which runner the checks take and why; empty while starting.
    const std::string& Note() const { return m_note; }
    // True when the engine runs (else the checks take the script runner).
    bool HasEngine() const { return m_engine != nullptr; }

signals:
    void Ready();

private:
    std::thread m_thread;
    belegwart::workflow::InvoiceTestRun::RunnerFactory m_factory;
    std::shared_ptr<belegwart::runner::ToolEngine> m_engine; // kept alive while its runners run
    std::string m_note;
};
