/*
 * Checks how InputDevice turns a backend's raw list into records with lasting ids. The fixture
 * installs a fake backend before a test and removes it afterwards; the tests change what the fake
 * lists or names as its default, then read the result through all(), defaultID() and keyOf(). The
 * id table outlives both a changed list and a replaced backend, so tests compare ids across
 * several listings, and a key reused by another test would bring its old id along.
 */
#include "input/input_device.hpp"

#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quintrel {
namespace {

using test::FakeBackend;

// Every test installs its own backend; ids are handed out for the whole
// process, so the keys here are unique to this file.
class InputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { InputDevice::installBackend(backend); }
    void TearDown() override { InputDevice::installBackend(nullptr); }

    // The installed object is also held here, so a later setInputs() or setDefault() shows in the
    // next query without a new install.
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
};

TEST_F(InputDeviceTest, NoBackendListsNothing)
{
    InputDevice::installBackend(nullptr);
    EXPECT_TRUE(InputDevice::all().empty());
    EXPECT_EQ(InputDevice::defaultID(), std::nullopt);
    EXPECT_EQ(InputDevice::backend(), nullptr);
}

TEST_F(InputDeviceTest, ListsInputsInTheSystemsOrder)
{
    backend->setInputs({
        {"cat:usb", "USB Audio", 2},
        {"cat:speakers", "Speakers", 0}, // output only
        {"cat:nameless", "", 1},
        {"cat:twin-a", "Twin", 4},
        {"cat:twin-b", "Twin", 1},
    });
    const auto devices = InputDevice::all();

    struct Expected {
        const char* key;
        const char* name;
        std::int64_t channels;
    };
    // Five rows go in and four come out: the one with 0 channels is dropped, the empty name
    // becomes "Audio input", and both twins stay because the key, not the name, tells devices
    // apart.
    const Expected expected[] = {
        {"cat:usb", "USB Audio", 2},
        {"cat:nameless", "Audio input", 1},
        {"cat:twin-a", "Twin", 4},
        {"cat:twin-b", "Twin", 1},
    };
    // Must stop the test on a mismatch, since the loop below indexes expected by the position in
    // devices.
    ASSERT_EQ(devices.size(), std::size(expected));
    std::set<std::uint32_t> ids;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(devices[i].name, expected[i].name);
        EXPECT_EQ(devices[i].channels, expected[i].channels);
        EXPECT_NE(devices[i].id, 0u);
        EXPECT_EQ(InputDevice::keyOf(devices[i].id), expected[i].key);
        ids.insert(devices[i].id);
    }
    EXPECT_EQ(ids.size(), devices.size()) << "two devices share an id";
}

TEST_F(InputDeviceTest, IdsStayWithTheirDeviceForTheRun)
{
    backend->setInputs({{"keep:a", "A", 1}, {"keep:b", "B", 2}});
    const auto first = InputDevice::all();
    ASSERT_EQ(first.size(), 2u);

    // B leaves, C arrives; then B comes back, in another place, renamed.
    backend->setInputs({{"keep:c", "C", 1}, {"keep:a", "A", 1}});
    const auto second = InputDevice::all();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].id, first[0].id);
    EXPECT_NE(second[0].id, first[0].id);
    // C must not inherit the id of B, although B is gone at this point.
    EXPECT_NE(second[0].id, first[1].id);

    backend->setInputs({{"keep:b", "B (renamed)", 2}, {"keep:c", "C", 1}});
    const auto third = InputDevice::all();
    ASSERT_EQ(third.size(), 2u);
    // B was absent for one listing and returns at another index with another name; its key alone
    // brings the old id back.
    EXPECT_EQ(third[0].id, first[1].id);
    EXPECT_EQ(third[1].id, second[0].id);
    EXPECT_NE(third[0], first[1]) << "a renamed device is a different record";

    // Another backend with the same keys names the same devices.
    InputDevice::installBackend(std::make_shared<FakeBackend>(std::vector<DeviceDescription>{{"keep:a", "A", 1}}));
    EXPECT_EQ(InputDevice::all().at(0).id, first[0].id);
}

TEST_F(InputDeviceTest, KeyOfAnIdNeverHandedOutIsNone)
{
    EXPECT_EQ(InputDevice::keyOf(0), std::nullopt);
    EXPECT_EQ(InputDevice::keyOf(0xfffffff0u), std::nullopt);
}

TEST_F(InputDeviceTest, DefaultInput)
{
    backend->setInputs({{"default:one", "One", 1}, {"default:two", "Two", 2}});
    EXPECT_EQ(InputDevice::defaultID(), std::nullopt) << "no default";

    backend->setDefault("default:two");
    const auto listed = InputDevice::all();
    EXPECT_EQ(InputDevice::defaultID(), listed.at(1).id);

    // A default the list does not show still gets its lasting id.
    backend->setDefault("default:hidden");
    const auto hidden = InputDevice::defaultID();
    ASSERT_TRUE(hidden.has_value());
    EXPECT_NE(*hidden, 0u);
    EXPECT_NE(*hidden, listed.at(0).id);
    EXPECT_NE(*hidden, listed.at(1).id);
    EXPECT_EQ(InputDevice::keyOf(*hidden), "default:hidden");
    backend->setInputs({{"default:hidden", "Now listed", 1}});
    // The id given out by defaultID() before the device was listed is the one that the list then
    // uses.
    EXPECT_EQ(InputDevice::all().at(0).id, *hidden);
}

} // namespace
} // namespace quintrel
