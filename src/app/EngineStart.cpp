/*
 * Chooses the runner on a worker thread and posts the result back to this object's thread. The
 * engine, factory and note are therefore written, and Ready() emitted, only there.
 */
#include "app/EngineStart.h"

#include <QMetaObject>

EngineStart::~EngineStart() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool EngineStart::Start(const belegwart::runner::RunnerChoiceSettings& settings, const Choose& choose) {
    // A thread once started stays joinable until the destructor, and SetFactory also blocks a
    // start, so Start succeeds at most once.
    if (m_thread.joinable() || m_factory) {
        return false;
    }
    m_thread = std::thread([this, settings, choose] {
        auto choice = std::make_shared<belegwart::runner::RunnerChoice>(choose(settings));
        QMetaObject::invokeMethod(
            this,
            [this, choice] {
                m_engine = choice->engine;
                m_factory = choice->factory;
                m_note = choice->note;
                emit Ready();
            },
            Qt::QueuedConnection);
    });
    return true;
}
