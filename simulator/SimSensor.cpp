/*
 * Renders one line: the conveyor scene repaints the reflectance for each line number, the flat
 * scene keeps the reflectance set here, and the sensor model exposes it into samples that are
 * copied out, reversed when mirrored.
 */
#include "SimSensor.h"

#include <algorithm>

CSimSensor::CSimSensor(SceneKind scene, double dFlatPhotonsPerUs,
                       const SensorParameters& parameters, uint64_t nSeed)
    : m_scene(scene),
      m_dPhotonsPerUs(scene == SceneKind::Flat ? dFlatPhotonsPerUs : kConveyorPhotonsPerUs),
      m_model(parameters, nSeed) {
    // Flat is never repainted, so this fill lasts for the sensor's life.
    m_reflectance.fill(scene == SceneKind::Flat ? 1.0f : 0.0f);
}

void CSimSensor::Render(uint32_t nNumber, const LineSettings& settings, uint16_t* pOut) {
    const int n = settings.nPixels;
    if (m_scene == SceneKind::Conveyor)
        m_conveyor.Paint(nNumber, n, m_reflectance.data());
    m_model.Expose(m_reflectance.data(), n, m_model.ExposureFor(settings, m_dPhotonsPerUs),
                   m_samples.data());
    const uint16_t* pSamples = m_samples.data();
    if (settings.bMirrored)
        std::reverse_copy(pSamples, pSamples + n, pOut);
    else
        std::copy(pSamples, pSamples + n, pOut);
}
