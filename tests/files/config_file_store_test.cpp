/*
 * Checks that configuration files pass through a file store whole. What is written equals the
 * encoder's bytes and reads back with its card type. A file that is missing, unreadable or over
 * kMaxConfigFileBytes reads as damaged and gives no image. A refused or failed write leaves the
 * old contents in place.
 */
#include "files/qrl_file.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fakes.h"

namespace panelsmith::files {
namespace {

using setup::CardType;

// The first byte is 24, the second is the version, and the rest follow the pattern i times 5 cut
// to a byte, so a shifted copy would not compare equal.
Bytes image(std::size_t size, std::uint8_t version) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 5);
    bytes[0] = 24;
    bytes[1] = version;
    return bytes;
}

class ConfigFileStoreTest : public ::testing::Test {
protected:
    fakes::MemoryFileStore store;
};

TEST_F(ConfigFileStoreTest, WrittenFilesReadBackWhole) {
    // Both files are read with a SingleInput fall-back, so the DualInput file comes back as
    // DualInput only if its own card-identifier record is read.
    for (const auto& [cardType, picture] : {std::pair{CardType::SingleInput, image(143, 11)},
                                            std::pair{CardType::DualInput, image(348, 3)}}) {
        ASSERT_TRUE(writeConfigFile(store, "/data/site.qcx", cardType, picture));
        EXPECT_EQ(store.files.at("/data/site.qcx"), encodeConfigFile(cardType, picture));
        const DecodedFile read = readConfigFile(store, "/data/site.qcx", CardType::SingleInput);
        EXPECT_EQ(read.result, ImportResult::Loaded);
        EXPECT_EQ(read.cardType, cardType);
        EXPECT_EQ(read.image, picture);
    }
}

TEST_F(ConfigFileStoreTest, AFileThatCannotBeReadIsDamaged) {
    store.files["/data/unreadable.qcx"] = encodeConfigFile(CardType::SingleInput, image(143, 11));
    store.unreadable.insert("/data/unreadable.qcx");
    // This file is expected to be Damaged rather than NotConfigurationFile, although it lacks the
    // magic, so the size limit is applied before the contents are looked at.
    store.files["/data/large.qcx"] = Bytes(kMaxConfigFileBytes + 1, 'Q');
    for (const char* path : {"/data/missing.qcx", "/data/unreadable.qcx", "/data/large.qcx"}) {
        const DecodedFile read = readConfigFile(store, path, CardType::SingleInput);
        EXPECT_EQ(read.result, ImportResult::Damaged) << path;
        EXPECT_TRUE(read.image.empty()) << path;
    }
}

TEST_F(ConfigFileStoreTest, RefusedWritesLeaveTheOldFile) {
    const Bytes old = {1, 2, 3};
    store.files["/data/site.qcx"] = old;
    // An image this program would refuse to open is never written.
    EXPECT_FALSE(writeConfigFile(store, "/data/site.qcx", CardType::DualInput, image(143, 11)));
    // A missing card type is refused too, and with failWrites the store itself fails. After all
    // three attempts the old three bytes must still be there.
    EXPECT_FALSE(writeConfigFile(store, "/data/site.qcx", CardType::None, image(143, 11)));
    store.failWrites = true;
    EXPECT_FALSE(writeConfigFile(store, "/data/site.qcx", CardType::SingleInput, image(143, 11)));
    EXPECT_EQ(store.files.at("/data/site.qcx"), old);
}

}  // namespace
}  // namespace panelsmith::files
