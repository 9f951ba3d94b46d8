// Files on a drive that fails, as the system reports it: a FUSE file system
// (tests/support/faulty_fs.cpp) whose reads fail with EIO from a chosen
// byte on, and whose "locked-" files can't be opened. Only the system's own
// EIO says the drive failed; FFmpeg's EIO for damaged data says no such thing
// (see the bad-file table in audio_file_test.cpp).

#include "analysis/errors.hpp"
#include "analysis/tempo_estimator.hpp"
#include "support/test_audio.hpp"
#include "support/wait.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace quintrel {
namespace {

namespace fs = std::filesystem;

constexpr double rate = TempoEstimator::sampleRate;

// faulty_fs serving `folder` at `mountPoint` while it lives.
class FaultyMount {
public:
    FaultyMount(const fs::path& folder, const fs::path& mountPoint) : mountPoint_(mountPoint)
    {
        const std::string program = QUINTREL_FAULTY_FS;
        std::vector<std::string> arguments{program, folder.string(), mountPoint.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
    }

    ~FaultyMount()
    {
        if (pid_ <= 0)
            return;
        // SIGTERM unmounts and ends it; should it hang, it is taken down.
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!test::waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        }
    }

    FaultyMount(const FaultyMount&) = delete;
    FaultyMount& operator=(const FaultyMount&) = delete;

    // True once the file system is there: the mount point is on another device.
    bool waitUntilMounted() const
    {
        if (pid_ <= 0)
            return false;
        return test::waitUntil([&] {
            struct stat point {}, parent {};
            return ::stat(mountPoint_.c_str(), &point) == 0 &&
                   ::stat(mountPoint_.parent_path().c_str(), &parent) == 0 && point.st_dev != parent.st_dev;
        });
    }

private:
    fs::path mountPoint_;
    pid_t pid_ = -1;
};

std::vector<char> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a FLAC file's first audio frame starts: past "fLaC" and its
// metadata blocks, each a last-block flag and type, a 24-bit size and the data.
std::size_t flacAudioStart(const std::vector<char>& bytes)
{
    std::size_t at = 4;
    for (bool last = false; !last && at + 4 <= bytes.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        last = (byte(0) & 0x80) != 0;
        at += 4 + (std::size_t{byte(1)} << 16 | std::size_t{byte(2)} << 8 | byte(3));
    }
    return at;
}

class FailingDriveTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(folder_);
        fs::create_directory(mountPoint_);
    }

    // Puts `original` in the served folder under `name`; its path on the mount.
    fs::path serve(const fs::path& original, const std::string& name)
    {
        fs::copy_file(original, folder_ / name);
        return mountPoint_ / name;
    }

    void mount()
    {
        mount_.emplace(folder_, mountPoint_);
        ASSERT_TRUE(mount_->waitUntilMounted()) << "faulty_fs did not mount (is /dev/fuse there?)";
    }

    test::TempDir dir_;
    fs::path folder_ = dir_ / "files";
    fs::path mountPoint_ = dir_ / "drive";
    std::optional<FaultyMount> mount_; // after dir_: unmounted before it is removed
};

TEST_F(FailingDriveTest, ReadErrorsAndRefusedOpensGetTheirSentences)
{
    // Ten seconds of a tone as WAV, and as FLAC behind a cover picture of
    // about 200 kB, so that the audio starts well past FFmpeg's first reads.
    const fs::path wav = dir_ / "tone.wav";
    test::runFfmpeg("-f lavfi -i sine=f=440:d=10 -c:a pcm_s16le " + test::shellQuote(wav.string()));
    const fs::path noise = dir_ / "noise.rgb";
    {
        std::mt19937 random(7);
        std::vector<char> pixels(256 * 256 * 3);
        for (char& byte : pixels)
            byte = static_cast<char>(random());
        std::ofstream(noise, std::ios::binary).write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    }
    const fs::path cover = dir_ / "cover.png";
    test::runFfmpeg("-f rawvideo -pix_fmt rgb24 -s 256x256 -i " + test::shellQuote(noise.string()) +
                    " -frames:v 1 " + test::shellQuote(cover.string()));
    const fs::path flac = dir_ / "tone.flac";
    test::runFfmpeg("-f lavfi -i sine=f=440:d=10 -i " + test::shellQuote(cover.string()) +
                    " -map 0 -map 1 -c:a flac -c:v copy -disposition:v attached_pic " +
                    test::shellQuote(flac.string()));
    const std::size_t audioStart = flacAudioStart(readBytes(flac));
    ASSERT_GT(audioStart, 150'000u);
    const auto wavSize = static_cast<std::size_t>(fs::file_size(wav));

    const fs::path intact = serve(wav, "tone.wav");
    const fs::path failsAtOnce = serve(wav, "eio-after-0-tone.wav");
    const fs::path failsMidway = serve(wav, "eio-after-" + std::to_string(wavSize / 2) + "-tone.wav");
    const fs::path failsAtTheAudio = serve(flac, "eio-after-" + std::to_string(audioStart) + "-tone.flac");
    const fs::path locked = serve(wav, "locked-tone.wav");
    mount();

    const std::string drive = "The drive holding this file reported a read error.";
    for (const std::size_t threads : {1u, 0u}) {
        SCOPED_TRACE(threads);
        const DecodeOptions options{threads, nullptr};
        // Through the mount, an intact file reads whole.
        EXPECT_NEAR(static_cast<double>(TempoEstimator::load(intact, 900, options).size()), 10 * rate, 4);

        // A read failure after some audio ends the decode as the end of the
        // file would: what came before is analysed.
        const Samples before = TempoEstimator::load(failsMidway, 900, options);
        EXPECT_GT(before.size(), static_cast<std::size_t>(3 * rate));
        EXPECT_LT(before.size(), static_cast<std::size_t>(7 * rate));

        const struct {
            const fs::path& file;
            DecodeError::Code code;
            const std::string sentence;
            const char* detail;
        } failures[] = {
            {failsAtOnce, DecodeError::Code::readFailure, drive, "Input/output error"},
            // Where the audio starts: FFmpeg reads that far for the header.
            {failsAtTheAudio, DecodeError::Code::readFailure, drive, "Input/output error"},
            {locked, DecodeError::Code::noPermission, "You don't have permission to read this file.",
             "Permission denied"},
        };
        for (const auto& failure : failures) {
            SCOPED_TRACE(failure.file.filename().string());
            try {
                TempoEstimator::load(failure.file, 900, options);
                ADD_FAILURE() << "no error";
            } catch (const DecodeError& error) {
                EXPECT_EQ(error.code(), failure.code);
                EXPECT_EQ(error.what(), failure.sentence);
                EXPECT_EQ(error.detail(), failure.detail);
            }
        }
    }
}

} // namespace
} // namespace quintrel
