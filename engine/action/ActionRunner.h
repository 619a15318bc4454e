#pragma once
// Keeps the running actions of every node and advances them once per frame. Retains each
// action while it runs; a finished action is stopped and released. Safe against actions and
// call-backs that stop, add or remove actions or nodes while the runner advances. Actions of
// nodes that are not running do not advance.

#include <cstddef>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionRunner {
public:
    void add(Action* action, Node* target);
    void remove(Action* action);
    void removeAllFromTarget(Node* target);
    void removeByTag(Node* target, int tag); // every action of the target carrying the tag
    void removeAll();                        // director reset
    int  countForTarget(const Node* target) const;
    int  count() const;

    void update(float dt);

private:
    struct Entry {
        Action* action; // retained; null once removed
        Node*   target; // not owned
    };
    void detach(size_t index);
    void compact() {
        if (m_bDirty) {
            removeDetached();
        }
    }
    void removeDetached();

    // Removed entries are nulled and compacted when nothing iterates (m_nBusy == 0), so
    // call-backs and destructors may add or remove actions at any time. Entries added during
    // update start stepping at the next frame.
    std::vector<Entry> m_aEntries;
    int                m_nBusy = 0;
    bool               m_bDirty = false;
};

} // namespace eng
