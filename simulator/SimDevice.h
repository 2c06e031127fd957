// The simulated camera behind its driver: driver and device states, the FPGA's
// registers, the sensor producing lines in real time, the queue that holds them
// for the host, a capture to file, the sensor temperature and the debug text.
//
// Lines are produced lazily: whenever the host looks, the lines that the line
// clock says have completed since the last look are generated into the queue (or
// into a running capture to file). No thread of its own runs. While a replay is
// set, the lines come from a recording instead, each as long as it was
// recorded, at the same rate; after the recording's last line no more come.
//
// Every public operation may be called from several threads at once. They take
// one lock; the debug text's wait and the file writing happen outside it.
//
// Under TORVSIM_UNPLUG the cable is pulled once per driver session, a set time
// after its first open or as a given call begins: whatever the host does,
// from then on the device is gone (the driver stays), and with a return time
// it is back later, powered up afresh. Each operation first brings the cable
// up to the present.
#pragma once

#include "CaptureFile.h"
#include "DebugLog.h"
#include "JournalEvent.h"
#include "LineClock.h"
#include "LineQueue.h"
#include "RecordingReplay.h"
#include "RegisterFile.h"
#include "SimClock.h"
#include "SimSensor.h"
#include "SimSettings.h"
#include "ThermalModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

enum DeviceState : int {
    kStateUninitialised = 0,
    kStateInitialised = 1, // driver ready, device closed or not connected
    kStateOpen = 2,        // capture stopped
    kStateCapturing = 3,
    kStateCaptureToFile = 4,
};

using EnvironmentSource = std::function<std::vector<std::string>()>;
using ProgressCallback = void (*)(int);

class CSimDevice {
public:
    // strProgramFolder: where captures to file go unless the settings say otherwise.
    CSimDevice(ISimClock& clock, EnvironmentSource environment, std::string strProgramFolder);
    CSimDevice(const CSimDevice&) = delete;
    CSimDevice& operator=(const CSimDevice&) = delete;

    // Every call of the library but TORVInitialize and TORVUninitialize begins
    // here: counted for a cable pulled at a given call, then true when the
    // settings make this call fail (the debug text says so).
    bool BeginCall(TorvFn fn);

    // Each fails, saying why in the debug text, when the device is not in the
    // state it needs; asking for the state it is already in succeeds.
    bool Initialize();   // reads the settings
    bool Uninitialize(); // closes the device first when it is open; never fails
    bool Open();
    bool Close();
    bool Start();
    bool Stop();
    int State();

    static std::string LibraryVersion();
    bool DriverVersion(std::string& strText);
    bool FirmwareVersion(std::string& strText);

    // Registers (device open): nCount consecutive registers from nAddress.
    bool ReadRegisters(uint8_t* pData, int nCount, int nAddress);
    bool WriteRegisters(const uint8_t* pData, int nCount, int nAddress);
    // The 0-or-1 mode setters of register 0x01.
    bool SetModeFlag(TorvFn fn, ModeBit bit, int nValue);
    bool SetPatternGenerator(int nValue);
    // The value setters and getters, chosen by their function.
    bool SetValue(TorvFn fn, int nValue);
    bool GetValue(TorvFn fn, int& nValue);

    // All ready data: bytes ready, then exactly nBytes of them.
    bool ReadyBytes(int& nBytes);
    bool TakeBytes(void* pBuffer, int nBytes);
    // Image by image: the next whole line's sample bytes, then that line.
    bool NextLineBytes(int& nBytes);
    bool TakeLine(uint16_t* pSamples, int nBytes);

    // Writes nLines lines as they are produced; 1 on success, 0 on failure.
    int CaptureToFile(int nLines, ProgressCallback pfnProgress);

    // Waits up to 20 ms for debug text (see CDebugLog::Take).
    std::string TakeDebugText(std::size_t nMaxBytes);
    uint32_t DeliveredKilobytes();
    // The queue's size in bytes.
    std::size_t QueueCapacity();

private:
    struct FileCapture {
        bool bActive = false;
        uint64_t nSession = 0;
        uint64_t nWanted = 0;
        uint64_t nHanded = 0; // lines put into the chunk so far
        uint64_t nLost = 0;   // lines the writer was too slow for
        std::vector<uint8_t> chunk;
        std::string strCutShort; // why the device last cut a capture short
    };

    struct Cable {
        bool bPresent = true;
        bool bPullScheduled = false; // once per driver session
        uint64_t nCountedCalls = 0;  // of the function whose call pulls it
        std::optional<SimTime> pullAt;
        std::optional<SimTime> backAt;
    };

    // Takes m_mutex, then brings the cable up to now.
    std::unique_lock<std::mutex> Lock();

    // Takes m_mutex itself, like the public operations.
    bool SetRegisterBit(TorvFn fn, int nRegister, uint8_t nMask, int nValue);

    // All below run with m_mutex held.
    void Log(const std::string& strMessage);
    bool Refuse(TorvFn fn, const std::string& strReason);
    bool NeedDriver(TorvFn fn);
    bool NeedDevice(TorvFn fn); // the driver, and the cable in
    bool NeedOpen(TorvFn fn);
    // The device is open and nCount registers from nAddress lie within 0x00-0xFF.
    bool NeedRegisterRange(TorvFn fn, const uint8_t* pData, int nCount, int nAddress);
    bool SensorRunning() const { return m_bCapturing || m_file.bActive; }
    double LinePeriodNs() const;
    std::string DescribeTiming() const;
    // Sizes the queue for the line rate about to run and touches its memory.
    void PrepareQueue();
    LineSettings CurrentLineSettings() const;
    // The sensor's next line into m_line, made or replayed: its sample count;
    // false once the replay has ended.
    bool NextSensorLine(uint32_t nNumber, const LineSettings& line, int& nSamples);
    // Lines that nobody reads pass by: returns how many did (fewer only when
    // the replay ends meanwhile).
    uint64_t PassLines(uint64_t nLines);
    // The replay, when set, from the recording's start (at each open).
    void BeginReplay();
    bool ReplayEnded() const { return m_pReplay && m_bReplayEnded; }
    // The replay's notices, the recording's journal events its lines have
    // reached and, when it has just ended, its summary.
    void ReportReplay();
    void ReadReplayJournal(const std::string& strFirstFile);
    void ReportJournalEvents();

    // Brings the sensor up to now: temperature, lines due, overflow and status reports.
    void CatchUp(SimTime now);
    void Produce(uint64_t nLines);
    uint64_t ProduceForFile(uint64_t nLines, const LineSettings& line);
    void TopUpForHost();
    void CountDropped(uint64_t nLines);
    void ReportOverflow(SimTime now, bool bForce);
    void ReportStatus(SimTime now);
    void ResetStatusWindow(SimTime now);
    void DiscardPartialLine();
    // Image by image announces a line by its byte count, 0 meaning none: a
    // line without samples cannot be announced and is passed over.
    void SkipEmptyLines();

    void StopSensorIfIdle(SimTime now);
    void CloseDevice(SimTime now);
    // A capture to file running is cut short; its writer fails with strWhy.
    void CutFileCapture(const std::string& strWhy);
    // Pulls the cable or plugs it in again when its time has come.
    void FollowCable(SimTime now);
    void ScheduleCablePull(SimTime now);
    // Pulls the cable when this is the call the settings name.
    void PullCableAtCall(TorvFn fn);
    // The device vanishes at the moment the cable is pulled: an open device
    // loses its capture, its queue and its capture to file.
    void RemoveDevice(SimTime at);
    void StopCapture(SimTime now);

    void RefreshLiveRegisters();
    // Applies new register bytes (already checked) and reports what they changed.
    void CommitRegisters(SimTime now, const CRegisterFile& before);

    bool EndFileCapture(uint64_t nSession, uint64_t nWritten, bool bOk, const std::string& strError,
                        SimTime began);

    ISimClock& m_time;
    const EnvironmentSource m_environment;
    const std::string m_strProgramFolder;
    const SimTime m_created;
    CDebugLog m_log;

    std::mutex m_mutex;
    SimSettings m_settings;
    std::mt19937_64 m_random;
    bool m_bDriverUp = false;
    bool m_bOpen = false;
    bool m_bCapturing = false;
    CRegisterFile m_registers;
    CLineClock m_lineClock;
    CThermalModel m_thermal;
    std::unique_ptr<CLineQueue> m_pQueue;
    std::optional<CSimSensor> m_sensor;
    std::array<uint16_t, kMaxLinePixels> m_line{};
    std::unique_ptr<CRecordingReplay> m_pReplay; // while the device is open
    bool m_bReplayEnded = false;
    std::vector<JournalEvent> m_replayJournal; // beside the recording's first file
    std::size_t m_nNextJournalEvent = 0;
    FileCapture m_file;
    uint64_t m_nFileSessions = 0;
    Cable m_cable;

    uint64_t m_nProduced = 0; // lines since open; the next line's number
    uint64_t m_nDropped = 0;  // lines lost to overflow since open
    uint64_t m_nDroppedUnreported = 0;
    std::optional<SimTime> m_lastOverflowReport;
    uint64_t m_nDeliveredBytes = 0; // to the host and to files, since load
    bool m_bHostFoundQueueEmpty = false;
    SimTime m_statusStart{};
    uint64_t m_nStatusProduced = 0;
    uint64_t m_nStatusDelivered = 0;
};
