/*
 * Decodes the status registers through RegisterMap's ModeOf and ValueOf, builds the register dump
 * text, formats the temperature and snaps the rendering time. None of these functions touch a
 * window, so each result depends on its arguments alone.
 */
#include "PanelRules.h"
#include "NumberText.h"


DecodedStatus DecodeStatusRegisters(const uint8_t (&regs)[STATUS_REGISTER_COUNT]) {
    const uint8_t nModes = regs[MODES_REGISTER];
    // Narrows each multi-register value to int. Integration time is read without this lambda so
    // that it stays a uint32_t.
    const auto Value = [&regs](const RegisterValue& value) {
        return static_cast<int>(ValueOf(regs, value));
    };
    DecodedStatus status;
    status.nPixelMode = ModeOf(nModes, PIXEL_MODE_BIT);
    status.nInterfaceSpeed = ModeOf(nModes, INTERFACE_SPEED_BIT);
    status.nInterfaceStyle = ModeOf(nModes, INTERFACE_STYLE_BIT);
    status.nMuxControl = ModeOf(nModes, MUX_CONTROL_BIT);
    status.nGain = ModeOf(nModes, GAIN_BIT);
    status.nPixelClockDivider = Value(PIXEL_CLOCK_DIVIDER_VALUE);
    status.nIntegrationTime = ValueOf(regs, INTEGRATION_TIME_VALUE);
    status.nAdcChannel0 = Value(ADC_CHANNEL_0_VALUE);
    status.nAdcChannel1 = Value(ADC_CHANNEL_1_VALUE);
    status.nAdcChannel2 = Value(ADC_CHANNEL_2_VALUE);
    status.bPatternGenerator = Value(PATTERN_GENERATOR_VALUE);
    status.nDtoAConverter = Value(DTOA_CONVERTER_VALUE);
    status.nPotentiometer1 = Value(POTENTIOMETER_1_VALUE);
    status.nPotentiometer2 = Value(POTENTIOMETER_2_VALUE);
    return status;
}

std::wstring FormatRegisterDump(const uint8_t (*pRegs)[STATUS_REGISTER_COUNT]) {
    std::wstring strDump = L"       00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
                           L"       " +
                           std::wstring(59, L'-');
    // When the registers could not be read, only the header and the rule line are shown.
    if (pRegs == nullptr)
        return strDump;
    for (int i = 0; i < STATUS_REGISTER_COUNT; ++i) {
        // Starts a new row every 16 registers, headed by that row's first address. With 48
        // registers the rows start at 0, 16 and 32.
        if (i % 16 == 0)
            strDump += L"\r\n" + RegisterByteText(static_cast<uint8_t>(i)) + L" : ";
        strDump += RegisterByteText((*pRegs)[i]) + L' ';
    }
    return strDump;
}

std::wstring RegisterByteText(uint8_t nValue) {
    const std::string strText = FormatRegisterByte(nValue);
    // Each char is widened to a single wchar_t.
    return std::wstring(strText.begin(), strText.end());
}

std::wstring FormatTemperature(std::optional<float> fTemperature) {
    if (!fTemperature)
        return L"---";
    // Fixed formatting with one decimal place.
    const std::string strText = PrintfFixed(static_cast<double>(*fTemperature), 1);
    return std::wstring(strText.begin(), strText.end());
}

// Clamps to 20 to 2000 and rounds down to a step of 10: 1234 gives 1230, 15 gives 20, 2500 gives
// 2000, and a negative value gives 20.
int RenderingTimeRule(int nMs) {
    if (nMs > 2000)
        return 2000;
    if (nMs < 20)
        return 20;
    return nMs - nMs % 10;
}
