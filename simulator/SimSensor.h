// The sensor's picture with the pattern generator off: the chosen scene's light
// through the sensor model, read out left to right or, with the mux inverted,
// right to left.
#pragma once

#include "ConveyorScene.h"
#include "LineSettings.h"
#include "SensorModel.h"
#include "SimSettings.h"

#include <array>
#include <cstdint>

// The conveyor's lamp: photons per pixel per microsecond on a fully
// reflecting object. At the default sensor (qe 0.6, 0.5 DN per electron) that
// is 50 DN per microsecond, the brightness the scene has always had.
inline constexpr double kConveyorPhotonsPerUs = 50.0 / (0.6 * 0.5);

class CSimSensor {
public:
    // dFlatPhotonsPerUs: the flat scene's light, photons per pixel per
    // microsecond at 100 %.
    CSimSensor(SceneKind scene, double dFlatPhotonsPerUs, const SensorParameters& parameters,
               uint64_t nSeed);

    // Writes settings.nPixels samples. No sample is 0xAAAA, so no line can hold
    // the marker pair.
    void Render(uint32_t nNumber, const LineSettings& settings, uint16_t* pOut);

private:
    const SceneKind m_scene;
    const double m_dPhotonsPerUs; // at full reflectance and 100 % light
    CConveyorScene m_conveyor;
    CSensorModel m_model;
    std::array<float, kMaxLinePixels> m_reflectance{};
    std::array<uint16_t, kMaxLinePixels> m_samples{};
};
