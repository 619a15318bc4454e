// Reference counts and the release pool.

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/scene/Node.h"

namespace {

using enginetest::EngineTest;

// Follows when counted objects die. Probe's destructor appends its name to this list, so a test
// compares the whole list with the names and order it expects. Probe::make hands the first
// reference to the shared release pool, and drain() gives it up, which destroys a probe unless
// someone retained it. The node tests apply the same counting to parent and child links and to the
// zeroing factory.
std::vector<std::string> s_aDestroyed;

class Probe : public eng::Object {
public:
    explicit Probe(std::string name, bool spawnOnDestroy = false)
        : m_sName(std::move(name)), m_bSpawn(spawnOnDestroy) {}
    ~Probe() override {
        s_aDestroyed.push_back(m_sName);
        if (m_bSpawn) {
            (new Probe(m_sName + ".child"))->autorelease(); // a destructor may autorelease too
        }
    }
    static Probe* make(const std::string& name, bool spawn = false) {
        // The new object's count of 1 passes to the pool, so a caller who wants to keep the probe
        // past a drain must retain it.
        auto* probe = new Probe(name, spawn);
        probe->autorelease();
        return probe;
    }

private:
    std::string m_sName;
    bool        m_bSpawn;
};

class ObjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives a single test, so names left by an earlier one would break the exact
        // comparisons.
        s_aDestroyed.clear();
    }
};

TEST_F(ObjectTest, PoolKeepsObjectsUntilDrainedAndRetainsKeepThemAlive) {
    eng::ReleasePool& pool = eng::ReleasePool::shared();
    Probe*            kept = Probe::make("kept");
    Probe::make("dropped");
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_TRUE(pool.contains(kept));
    // Count 2 now, one for the pool and one for the test; the drain takes it to 1, while "dropped"
    // goes from 1 to 0.
    kept->retain();

    pool.drain();
    EXPECT_EQ(s_aDestroyed, std::vector<std::string>{"dropped"});
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_FALSE(pool.contains(kept));
    EXPECT_EQ(pool.size(), 0u);

    kept->release();
    EXPECT_EQ(s_aDestroyed, (std::vector<std::string>{"dropped", "kept"}));
}

TEST_F(ObjectTest, DrainReleasesInOrderAndEmptiesThePoolEvenWhenDestructorsAutorelease) {
    Probe::make("a", true);
    Probe* twice = Probe::make("b");
    twice->retain();
    twice->autorelease(); // two pooled references: both go in one drain
    Probe::make("c");

    eng::ReleasePool::shared().drain();
    // The pool held a, b, b, c, and a's destructor appended a.child during the drain, so the same
    // drain reaches it last.
    EXPECT_EQ(s_aDestroyed, (std::vector<std::string>{"a", "b", "c", "a.child"}));
    EXPECT_EQ(eng::ReleasePool::shared().size(), 0u);
}

TEST_F(ObjectTest, ParentRetainsChildrenUntilRemovedOrDestroyed) {
    eng::Node* parent = eng::Node::create();
    eng::Node* child = eng::Node::create();
    eng::Node* other = eng::Node::create();
    // Keeps the parent through the drain; each child falls from 2 to the parent's single
    // reference.
    parent->retain();
    parent->addChild(child);
    parent->addChild(other);
    eng::ReleasePool::shared().drain();
    EXPECT_EQ(child->referenceCount(), 1);

    // Holds the child so that it can still be inspected after its parent lets go.
    child->retain();
    parent->removeChild(child);
    EXPECT_EQ(child->referenceCount(), 1);
    EXPECT_EQ(child->parent(), nullptr);
    child->release();

    other->retain();
    parent->release(); // destroying the parent releases its children
    EXPECT_EQ(other->referenceCount(), 1);
    EXPECT_EQ(other->parent(), nullptr);
    other->release();
}

TEST_F(ObjectTest, ZeroedFactoryClearsMembersAndDropsObjectsWhoseInitFails) {
    struct Plain : eng::Node {
        int   m_nUntouched;
        float m_fUntouched;
        bool  m_bFail = false;
        bool  init() override { return !m_bFail; }
    };
    Plain* plain = eng::createZeroed<Plain>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_nUntouched, 0);
    EXPECT_EQ(plain->m_fUntouched, 0.0f);
    EXPECT_TRUE(eng::ReleasePool::shared().contains(plain));

    struct Failing : eng::Node {
        bool init() override { return false; }
    };
    // Compared as a difference, since the pool already holds the Plain object.
    const size_t pooled = eng::ReleasePool::shared().size();
    EXPECT_EQ(eng::createZeroed<Failing>(), nullptr);
    EXPECT_EQ(eng::ReleasePool::shared().size(), pooled);
}

} // namespace
