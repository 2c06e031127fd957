// reg and status: the FPGA's registers read and written by address, and the
// first 48 as the panel's dump shows them with the modes and values they hold.
#include "CliCommands.h"
#include "CliJson.h"
#include "DeviceSession.h"
#include "PanelRules.h"

#include <ostream>

namespace {

// Parses one register-byte operand. On failure it names the operand (ADDR or VALUE), quotes the
// text in strError and returns no value.
std::optional<int> HexOperand(const std::string& strText, const char* szWhat,
                              std::string& strError) {
    const auto n = ParseRegisterByte(strText);
    if (!n) {
        strError =
            std::string(szWhat) + " must be hexadecimal from 00 to FF, not \"" + strText + "\"";
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// Handles reg read ADDR [COUNT]. Every operand is checked before the device is opened, so a usage
// error never touches the device. operands[1] always exists here, because RunRegisters only
// dispatches with two or three operands.
int ReadRegisters(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    std::string strError;
    const auto nAddress = HexOperand(command.operands[1], "ADDR", strError);
    if (!nAddress)
        return Fail(io, strError, EXIT_USAGE);
    int nCount = 1;
    if (command.operands.size() == 3) {
        const auto n = ParseDecimal(command.operands[2]);
        // COUNT is bounded so the read stays within addresses 00 to FF: from address F0 (240) at
        // most 256 - 240 = 16 registers may be read.
        if (!n || *n < 1 || *n > 256 - *nAddress)
            return Fail(io,
                        "COUNT must be 1 to " + std::to_string(256 - *nAddress) +
                            " from that address, not \"" + command.operands[2] + "\"",
                        EXIT_USAGE);
        nCount = static_cast<int>(*n);
    }
    CDeviceSession device;
    if (!device.Open(env, strError))
        return Fail(io, strError);
    // Sized for the largest count so any accepted COUNT fits; only the first nCount entries are
    // filled and printed.
    unsigned char values[256] = {};
    if (!device.Api().TORVGetRegisters(values, nCount, static_cast<unsigned char>(*nAddress)))
        return Fail(io, device.Refused("TORVGetRegisters"));
    if (command.bJson) {
        std::vector<std::string> items;
        for (int i = 0; i < nCount; ++i)
            items.push_back(std::to_string(values[i]));
        io.out << CJsonObject().Add("address", *nAddress).AddRaw("values", JsonArray(items)).Text()
               << "\n";
        return EXIT_OK;
    }
    for (int i = 0; i < nCount; ++i)
        io.out << FormatRegisterByte(static_cast<uint8_t>(*nAddress + i)) << ": "
               << FormatRegisterByte(values[i]) << "\n";
    return EXIT_OK;
}

int WriteRegister(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    std::string strError;
    const auto nAddress = HexOperand(command.operands[1], "ADDR", strError);
    // VALUE is parsed only when ADDR parsed, so strError holds the first failing operand's reason,
    // and a bad ADDR leaves nValue empty as well.
    const auto nValue =
        nAddress ? HexOperand(command.operands[2], "VALUE", strError) : std::nullopt;
    if (!nValue)
        return Fail(io, strError, EXIT_USAGE);
    CDeviceSession device;
    if (!device.Open(env, strError))
        return Fail(io, strError);
    unsigned char data[1] = {static_cast<unsigned char>(*nValue)};
    if (!device.Api().TORVSetRegisters(data, 1, static_cast<unsigned char>(*nAddress)))
        return Fail(io, device.Refused("TORVSetRegisters"));
    if (command.bJson)
        io.out << CJsonObject().Add("address", *nAddress).Add("value", *nValue).Text() << "\n";
    else
        io.out << "wrote " << FormatRegisterByte(static_cast<uint8_t>(*nValue)) << " to "
               << FormatRegisterByte(static_cast<uint8_t>(*nAddress)) << "\n";
    return EXIT_OK;
}

// One decoded status item, whose text serves both the panel-style label line and the JSON key.
struct NamedValue {
    const char* szKey;   // for --json
    const char* szLabel; // as the panel names it
    std::string strValue;
    // True when strValue is already a JSON number and goes in unquoted; false when it must be
    // quoted as a string.
    bool bNumber;
};

std::vector<NamedValue> StatusValues(const DecodedStatus& s) {
    // Builds the item for a two-state mode bit: a nonzero state picks names[1], zero picks
    // names[0], and the unit (such as " pixel") is appended.
    const auto mode = [](const ModeBit& bit, const char* szLabel, int nState,
                         const std::string& strUnit = "") -> NamedValue {
        return {bit.szKey, szLabel, bit.names[nState != 0] + strUnit, false};
    };
    // The temperature counts as a number only when the ADC reading converts; otherwise its
    // formatted text goes into JSON as a quoted string.
    const std::optional<float> temperature = TemperatureFromAdc(s.nAdcChannel0);
    return {
        mode(PIXEL_MODE_BIT, "Pixel Mode", s.nPixelMode, " pixel"),
        mode(INTERFACE_SPEED_BIT, "Interface Speed", s.nInterfaceSpeed),
        mode(INTERFACE_STYLE_BIT, "Interface Style", s.nInterfaceStyle),
        mode(MUX_CONTROL_BIT, "Mux Control", s.nMuxControl),
        mode(GAIN_BIT, "Gain", s.nGain),
        {"pattern_generator", "Pattern Generator", s.bPatternGenerator ? "on" : "off", false},
        {"pixel_clock_divider", "Pixel Clock Divider", std::to_string(s.nPixelClockDivider), true},
        {"integration_time", "Integration Time", std::to_string(s.nIntegrationTime), true},
        {"digital_potentiometer_1", "Digital Potentiometer 1", std::to_string(s.nPotentiometer1),
         true},
        {"digital_potentiometer_2", "Digital Potentiometer 2", std::to_string(s.nPotentiometer2),
         true},
        {"d_to_a_converter", "D to A Converter", std::to_string(s.nDtoAConverter), true},
        {"a_to_d_channel_0", "A to D Channel 0", std::to_string(s.nAdcChannel0), true},
        {"a_to_d_channel_1", "A to D Channel 1", std::to_string(s.nAdcChannel1), true},
        {"a_to_d_channel_2", "A to D Channel 2", std::to_string(s.nAdcChannel2), true},
        {"temperature_c", "Temperature (C)", WideToUtf8(FormatTemperature(temperature)),
         temperature.has_value()},
    };
}

} // namespace

// Dispatches on verb and operand count: read takes two or three operands, write exactly three, and
// anything else is a usage error.
int RunRegisters(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    const std::size_t n = command.operands.size();
    if (n >= 2 && n <= 3 && command.operands[0] == "read")
        return ReadRegisters(command, io, env);
    if (n == 3 && command.operands[0] == "write")
        return WriteRegister(command, io, env);
    return Fail(io, "use reg read ADDR [COUNT] or reg write ADDR VALUE", EXIT_USAGE);
}

// Reads the first STATUS_REGISTER_COUNT registers from address 0 in one call and decodes them. It
// then prints either JSON, holding the raw bytes plus each named value, or the panel's dump
// followed by one labelled line per value.
int RunStatus(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    if (!command.operands.empty())
        return Fail(io, "status takes no operand", EXIT_USAGE);
    CDeviceSession device;
    std::string strError;
    if (!device.Open(env, strError))
        return Fail(io, strError);
    uint8_t regs[STATUS_REGISTER_COUNT] = {};
    if (!device.Api().TORVGetRegisters(regs, STATUS_REGISTER_COUNT, 0))
        return Fail(io, device.Refused("TORVGetRegisters"));
    const std::vector<NamedValue> values = StatusValues(DecodeStatusRegisters(regs));
    if (command.bJson) {
        std::vector<std::string> items;
        for (const uint8_t r : regs)
            items.push_back(std::to_string(r));
        CJsonObject json;
        json.AddRaw("registers", JsonArray(items));
        for (const NamedValue& v : values)
            json.AddRaw(v.szKey, v.bNumber ? v.strValue : JsonString(v.strValue));
        io.out << json.Text() << "\n";
        return EXIT_OK;
    }
    io.out << WideToUtf8(FormatRegisterDump(&regs)) << "\n";
    for (const NamedValue& v : values)
        io.out << v.szLabel << ": " << v.strValue << "\n";
    return EXIT_OK;
}
