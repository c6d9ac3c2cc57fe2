/*
 * Tests RewriteVosIndication by building small MP4-style box trees in memory, writing them to a
 * temporary folder and comparing the file byte for byte afterwards. Box and Join assemble the
 * trees, and Write and Read move the bytes to and from disk. The tests check that only the level
 * byte after the header in the esds box changes, and that a wrong expected level, missing boxes, a
 * malformed size or a missing file return false and leave the file unchanged.
 */
#include "VosLevelPatch.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<unsigned char>;

TBytes Box(const std::string& type, const TBytes& body)
{
    // The big-endian size counts the 8-byte header too, so a 4-byte body such as "isom" gives size
    // 12, written as 0, 0, 0, 12.
    const size_t size = body.size() + 8;
    TBytes box = {static_cast<unsigned char>(size >> 24), static_cast<unsigned char>(size >> 16),
                  static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    box.reserve(size);
    for (char c : type) {
        box.push_back(static_cast<unsigned char>(c));
    }
    box.insert(box.end(), body.begin(), body.end());
    return box;
}

TBytes Join(std::initializer_list<TBytes> parts)
{
    TBytes all;
    for (const TBytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A VOS header saying Simple Profile level 4a, then a VOL start.
const TBytes cstVos = {0, 0, 1, 0xB0, 0x04, 0, 0, 1, 0xB5, 0x09, 0, 0, 1, 0, 0, 0, 1, 0x20};

std::string Write(const QTemporaryDir& folder, const TBytes& bytes)
{
    const std::string path = folder.path().toStdString() + "/file.mp4";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TBytes Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

TEST(VosLevelPatch, RewritesTheLevelInTheIndexAndNothingInTheMedia)
{
    QTemporaryDir folder;
    const TBytes esds = Box("esds", Join({{0, 0, 0, 0, 3, 0x19}, cstVos}));
    const TBytes mdat = Box("mdat", cstVos); // the same bytes inside the media stay as they are
    const TBytes file = Join({Box("ftyp", {'i', 's', 'o', 'm'}), Box("moov", Box("trak", Box("mp4v", esds))), mdat});
    const std::string path = Write(folder, file);

    EXPECT_FALSE(RewriteVosIndication(path, 0x03, 0x08)); // not the value the header holds
    EXPECT_EQ(Read(path), file);

    ASSERT_TRUE(RewriteVosIndication(path, 0x04, 0x03));
    TBytes expected = file;
    // The esds copy of cstVos ends right where mdat begins, so this subtraction gives its start,
    // and +4 skips 0, 0, 1, 0xB0 to land on the level byte 0x04.
    const size_t at = file.size() - mdat.size() - cstVos.size() + 4;
    ASSERT_EQ(expected[at], 0x04);
    expected[at] = 0x03;
    EXPECT_EQ(Read(path), expected);
}

TEST(VosLevelPatch, LeavesFilesWithoutSuchAHeaderAlone)
{
    QTemporaryDir folder;
    const TBytes noEsds = Join({Box("ftyp", {'3', 'g', 'p', '4'}), Box("moov", Box("trak", cstVos))});
    const TBytes noMoov = Join({Box("ftyp", {'3', 'g', 'p', '4'}), Box("mdat", cstVos)});
    // A size of 3 is smaller than the 8-byte box header itself.
    const TBytes broken = {0, 0, 0, 3, 'm', 'o', 'o', 'v'};
    for (const TBytes& file : {noEsds, noMoov, broken}) {
        const std::string path = Write(folder, file);
        EXPECT_FALSE(RewriteVosIndication(path, 0x04, 0x03));
        EXPECT_EQ(Read(path), file);
    }
    EXPECT_FALSE(RewriteVosIndication(folder.path().toStdString() + "/missing.mp4", 0x04, 0x03));
}

} // namespace
