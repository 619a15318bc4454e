/*
 * Steps the running actions in the order they were added and takes them out in two stages.
 * detach() nulls an entry in place, then stops and releases its action; compact() erases the
 * nulled entries once m_nBusy is back to 0. Until then no index shifts, so a loop further up the
 * call stack can carry on after a call-back has changed the list.
 */
#include "engine/action/ActionRunner.h"

#include <algorithm>
#include <cassert>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

void ActionRunner::add(Action* action, Node* target) {
    assert(action && target && "ActionRunner::add() needs an action and a target");
    // Running an action again restarts it (on the new target). Retained first: the runner may
    // hold its only other reference.
    action->retain();
    // This leaves a nulled entry behind, which the compact() below erases unless a loop is still
    // running.
    remove(action);
    action->startWithTarget(target);
    if (m_nBusy == 0) {
        compact();
    }
    m_aEntries.push_back({action, target});
}

void ActionRunner::detach(size_t index) {
    Action* action = m_aEntries[index].action;
    // Nulled before stop() and release(), so a nested removal no longer finds this entry and
    // cannot release the action twice.
    m_aEntries[index].action = nullptr;
    m_bDirty = true;
    ++m_nBusy; // stop() and release() may run call-backs' destructors that come back here
    action->stop();
    action->release();
    --m_nBusy;
}

void ActionRunner::remove(Action* action) {
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (m_aEntries[i].action == action) {
            detach(i);
            return;
        }
    }
}

void ActionRunner::removeAllFromTarget(Node* target) {
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (m_aEntries[i].action && m_aEntries[i].target == target) {
            detach(i);
        }
    }
    if (m_nBusy == 0) {
        compact();
    }
}

void ActionRunner::removeByTag(Node* target, int tag) {
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (m_aEntries[i].action && m_aEntries[i].target == target && m_aEntries[i].action->tag() == tag) {
            detach(i);
        }
    }
    if (m_nBusy == 0) {
        compact();
    }
}

void ActionRunner::removeAll() {
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (m_aEntries[i].action) {
            detach(i);
        }
    }
    if (m_nBusy == 0) {
        compact();
    }
}

int ActionRunner::countForTarget(const Node* target) const {
    int count = 0;
    for (const Entry& entry : m_aEntries) {
        count += (entry.action && entry.target == target) ? 1 : 0;
    }
    return count;
}

int ActionRunner::count() const {
    int count = 0;
    for (const Entry& entry : m_aEntries) {
        count += entry.action ? 1 : 0;
    }
    return count;
}

void ActionRunner::removeDetached() {
    // remove_if keeps the order of what stays, so the remaining actions still step in the order
    // they were added.
    m_aEntries.erase(std::remove_if(m_aEntries.begin(), m_aEntries.end(),
                                    [](const Entry& entry) { return entry.action == nullptr; }),
                     m_aEntries.end());
    m_bDirty = false;
}

void ActionRunner::update(float dt) {
    ++m_nBusy;
    // Entries added during the loop sit past `count` and start at the next frame. Indexing
    // (not references) because call-backs may grow the vector.
    const size_t count = m_aEntries.size();
    for (size_t i = 0; i < count; ++i) {
        Action* action = m_aEntries[i].action;
        Node*   target = m_aEntries[i].target;
        if (!action || !target->isRunning()) {
            continue;
        }
        // A call-back in step() may drop the last other reference to the action or the node; both
        // are still needed until the releases below.
        action->retain();
        target->retain();
        action->step(dt);
        // If a call-back removed the action, this entry is null by now. If it ran the action
        // again, the new run sits in an entry past `count` and must not be ended here.
        if (m_aEntries[i].action == action && action->isDone()) {
            // With entries A, B, C and B done, index 1 becomes null, C still steps at index 2, and
            // compaction then leaves A, C.
            detach(i);
        }
        target->release();
        action->release();
    }
    --m_nBusy;
    if (m_nBusy == 0) {
        compact();
    }
}

} // namespace eng
