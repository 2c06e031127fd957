// settings save, load and diff: the device's settings kept in a settings file,
// put back into the device, and compared with it. The display's settings in
// the file are the window's; the command line keeps and ignores them.
#include "CliCommands.h"
#include "CliJson.h"
#include "DeviceRefusal.h"
#include "DeviceSession.h"
#include "DeviceSettings.h"
#include "EscapedText.h"

#include <ostream>
#include <sstream>

namespace {

// Status of diff's own trouble, apart from 1, which says the two differ.
constexpr int EXIT_DIFF_TROUBLE = 2;

// Quotes each text as a JSON string, then joins them into one array.
std::string JsonStrings(const std::vector<std::string>& texts) {
    std::vector<std::string> items;
    for (const std::string& strText : texts)
        items.push_back(JsonString(strText));
    return JsonArray(items);
}

// "40,41,0x7f": the extra registers save reads and keeps.
bool ParseRegisterList(const CliCommand& command, std::vector<RegisterSetting>& registers,
                       std::string& strError) {
    // Without the option, registers is left as it came. An empty option text yields no item and is
    // refused below.
    if (!command.Has("--registers"))
        return true;
    std::istringstream list(command.Option("--registers"));
    std::string strAddress;
    while (std::getline(list, strAddress, ',')) {
        const std::optional<uint8_t> n = ParseRegisterByte(strAddress);
        // Addresses below SETTINGS_REGISTER_FIRST are refused, and each accepted one starts with
        // the value 0 until the device is read.
        if (!n || *n < SETTINGS_REGISTER_FIRST) {
            strError =
                "--registers takes hexadecimal addresses from 30 to FF, not \"" + strAddress + "\"";
            return false;
        }
        // A repeated address such as "40,40" is refused rather than read twice.
        for (const RegisterSetting& reg : registers)
            if (reg.nAddress == *n) {
                strError = "--registers names " + strAddress + " twice";
                return false;
            }
        registers.push_back({*n, 0});
    }
    if (registers.empty()) {
        strError = "--registers needs at least one address";
        return false;
    }
    return true;
}

// Every line on err; returns nStatus.
int FailLines(CliIo& io, const std::vector<std::string>& lines, int nStatus) {
    for (const std::string& strLine : lines)
        Fail(io, strLine);
    return nStatus;
}

// Parses --registers first, so a bad list fails with usage status before the device is opened. It
// reads every setting and writes the file only when all of them were read.
int Save(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    const std::string& strPath = command.operands[1];
    DeviceSettings settings;
    std::string strError;
    if (!ParseRegisterList(command, settings.registers, strError))
        return Fail(io, strError, EXIT_USAGE);
    CDeviceSession device;
    if (!device.Open(env, strError))
        return Fail(io, strError);
    const std::vector<std::string> unread = ReadDeviceSettings(device.Api(), settings);
    // When the device has gone, the single disconnection message replaces one line per unread
    // setting.
    if (!unread.empty() && device.Gone())
        return Fail(io, kDeviceDisconnected);
    if (!unread.empty())
        return FailLines(io, unread, EXIT_FAILED);
    if (!SaveSettingsFile(strPath, settings, strError))
        return Fail(io, strError);
    if (command.bJson)
        io.out << CJsonObject()
                      .Add("file", strPath)
                      .AddRaw("settings", SettingsAsJsonObject(settings).Serialize())
                      .Text()
               << "\n";
    else
        io.out << "saved the device's settings to " << EscapedControls(strPath) << "\n";
    return EXIT_OK;
}

// Reads the file before opening the device, then applies it. Settings the device did not take are
// all listed, and the command then fails with their count.
int Load(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    const std::string& strPath = command.operands[1];
    DeviceSettings settings;
    std::string strError;
    if (!LoadSettingsFile(strPath, settings, strError))
        return Fail(io, strError);
    CDeviceSession device;
    if (!device.Open(env, strError))
        return Fail(io, strError);
    const std::vector<std::string> notTaken = ApplyDeviceSettings(device.Api(), settings);
    // A device that has gone is reported as a disconnection rather than as settings not taken.
    if (!notTaken.empty() && device.Gone())
        return Fail(io, kDeviceDisconnected);
    if (command.bJson)
        io.out
            << CJsonObject().Add("file", strPath).AddRaw("not_taken", JsonStrings(notTaken)).Text()
            << "\n";
    else if (notTaken.empty())
        io.out << "loaded " << EscapedControls(strPath) << " into the device\n";
    else
        for (const std::string& strLine : notTaken)
            io.out << "not taken: " << strLine << "\n";
    if (notTaken.empty())
        return EXIT_OK;
    // The listing on out is followed by one summary failure on err, with Fail's default status.
    return Fail(io, "the device did not take " + std::to_string(notTaken.size()) + " of " +
                        strPath + "'s settings");
}

// Follows the diff convention for its status: EXIT_OK when equal, EXIT_FAILED when the two differ,
// and EXIT_DIFF_TROUBLE for any trouble reading the file or the device.
int Diff(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    const std::string& strPath = command.operands[1];
    DeviceSettings file;
    std::string strError;
    if (!LoadSettingsFile(strPath, file, strError))
        return Fail(io, strError, EXIT_DIFF_TROUBLE);
    CDeviceSession device;
    if (!device.Open(env, strError))
        return Fail(io, strError, EXIT_DIFF_TROUBLE);
    DeviceSettings onDevice = file; // the file's registers are the ones read
    const std::vector<std::string> unread = ReadDeviceSettings(device.Api(), onDevice);
    if (!unread.empty() && device.Gone())
        return Fail(io, kDeviceDisconnected, EXIT_DIFF_TROUBLE);
    if (!unread.empty())
        return FailLines(io, unread, EXIT_DIFF_TROUBLE);
    // The device's values come first and the file's second, so each difference line compares the
    // device with the file.
    const std::vector<std::string> differences = DiffSettings(onDevice, file, true);
    if (command.bJson)
        io.out << CJsonObject()
                      .Add("file", strPath)
                      .Add("equal", differences.empty())
                      .AddRaw("differences", JsonStrings(differences))
                      .Text()
               << "\n";
    else
        for (const std::string& strLine : differences)
            io.out << strLine << "\n";
    return differences.empty() ? EXIT_OK : EXIT_FAILED;
}

} // namespace

int RunSettings(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    const std::vector<std::string>& operands = command.operands;
    // save is recognised first so that --registers can be refused on every other form, malformed
    // ones included.
    const bool bSave = operands.size() == 2 && operands[0] == "save";
    if (command.Has("--registers") && !bSave)
        return Fail(io, "only settings save takes --registers", EXIT_USAGE);
    if (bSave)
        return Save(command, io, env);
    if (operands.size() == 2 && operands[0] == "load")
        return Load(command, io, env);
    if (operands.size() == 2 && operands[0] == "diff")
        return Diff(command, io, env);
    return Fail(io, "use settings save FILE, settings load FILE or settings diff FILE", EXIT_USAGE);
}
