// The simulated instrument's own part of the waypoint commands: what a fresh
// read-out finds after an add or a delete.
#include "device/Clock.h"
#include "device/InstrumentCommands.h"
#include "device/ReadOut.h"
#include "records/StoreImage.h"
#include "simulator/RecordStoreBuilder.h"
#include "simulator/SimulatedInstrument.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

sim::PointSpec Point(std::uint32_t lat, std::uint32_t lon) {
    sim::PointSpec p;
    p.record.lat = lat;
    p.record.lon = lon;
    p.record.system = kWgs84;
    return p;
}

class SimulatorWaypoints : public ::testing::Test {
protected:
    void Attach(const sim::RecordStoreBuilder& builder) {
        const std::vector<std::uint8_t> store = builder.Store();
        ASSERT_FALSE(store.empty());
        scope_.reset();  // the old guard must put its transport back first
        sim_ = std::make_shared<SimulatedInstrument>(
            QByteArray(reinterpret_cast<const char*>(store.data()), static_cast<qsizetype>(store.size())));
        scope_ = std::make_unique<ScopedSimulatedInstrument>(sim_);
    }
    // A whole read-out and decode of what the instrument holds now.
    void ReadOut() {
        ASSERT_TRUE(folder_.isValid());
        PrepareReadFolders(folder_.path());
        data_ = std::make_unique<StoreImage>();
        quenth::ReadOut readOut(*data_);
        readOut.reportBadData = [] { ADD_FAILURE() << "bad data"; };
        readOut.finalWaitMs = 0;
        readOut.Reset();
        testing::internal::CaptureStdout();
        const int result = readOut.Run();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0);
        data_->DecodeAreaRecords(folder_.path()).Code();
        data_->DecodePointRecords(folder_.path()).Code();
    }
    int Send(bool add, std::uint32_t a = 0, std::uint32_t b = 0) {
        testing::internal::CaptureStdout();
        const int r = add ? SendAddWaypoint(DefaultGuardWords(), a, b)
                          : SendDeleteWaypoint(DefaultGuardWords(), static_cast<std::uint16_t>(a));
        testing::internal::GetCapturedStdout();
        return r;
    }

    QTemporaryDir folder_;
    std::shared_ptr<SimulatedInstrument> sim_;
    std::unique_ptr<ScopedSimulatedInstrument> scope_;
    std::unique_ptr<StoreImage> data_;
};

TEST_F(SimulatorWaypoints, AddedPointLandsClearOfTheRecordsInTheImage) {
    // Sixteen points fill the slots up to the first record page: the slot
    // right after them would land on the area's header in the data image.
    sim::RecordStoreBuilder b;
    for (std::uint32_t i = 0; i < 16; ++i) b.AddPoint(Point(22'000'000 + i, 113'000'000 + i));
    sim::MeasureSpec area;
    area.header.mode = 2;
    area.header.startLat = 39'916'527;
    area.header.startLon = 116'397'128;
    area.deltas = {sim::Delta(-5, 10), sim::Delta(3, 0)};
    b.AddArea(area);
    Attach(b);

    const LocalClock previous = SetLocalClock([] { return LocalTime{2024, 5, 6, 7, 8, 9}; });
    EXPECT_EQ(Send(true, 113'980'986, 22'540'691), 0);
    SetLocalClock(previous);
    ReadOut();

    EXPECT_EQ(data_->areaCount, 1);
    EXPECT_EQ(data_->areaHeaders[0].mode, 2);
    EXPECT_EQ(data_->areaHeaders[0].startLat, 39'916'527u);
    EXPECT_EQ(data_->areaHeaders[0].startLon, 116'397'128u);
    ASSERT_EQ(data_->pointCount, 17);
    for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(data_->pointRecords[i].lat, 22'000'000 + i);
    const PointRecord& added = data_->pointRecords[16];
    EXPECT_EQ(added.lat, 22'540'691u);
    EXPECT_EQ(added.lon, 113'980'986u);
    EXPECT_EQ(added.system, kWgs84);
    EXPECT_EQ(added.altitude, 0);
    EXPECT_EQ((std::array<int, 6>{added.time.year, added.time.month, added.time.day, added.time.hour, added.time.minute,
                                  added.time.second}),
              (std::array<int, 6>{24, 5, 6, 7, 8, 9}));
}

TEST_F(SimulatorWaypoints, DeleteClosesTheGapAndAnEmptyStoreTakesItsFirstPoint) {
    sim::RecordStoreBuilder b;
    for (std::uint32_t i = 0; i < 3; ++i) b.AddPoint(Point(30'000'000 + i, 100'000'000 + i));
    Attach(b);

    EXPECT_EQ(Send(false, 1), 0);
    EXPECT_EQ(Send(false, 7), 0);  // no such record: the instrument ignores it
    ReadOut();
    ASSERT_EQ(data_->pointCount, 2);
    EXPECT_EQ(data_->pointRecords[0].lat, 30'000'000u);
    EXPECT_EQ(data_->pointRecords[1].lat, 30'000'002u);

    // An empty store takes its first point too, and the directory becomes valid.
    sim::RecordStoreBuilder empty;
    empty.pointValid = false;
    Attach(empty);
    EXPECT_EQ(Send(true, 1, 2), 0);
    ReadOut();
    ASSERT_EQ(data_->pointCount, 1);
    EXPECT_EQ(data_->pointRecords[0].lon, 1u);
    EXPECT_EQ(data_->pointRecords[0].lat, 2u);
}

}  // namespace
}  // namespace quenth
