// The empirical splash limit: the molten size above which a weld splashes, from the electrode contact
// and face, the governing thickness, the force, the current, the nugget and the sheet gap. The factors
// k are bounded corrections of a reference size that grows as the square root of the governing
// thickness, like the usual nugget-size rules d = k sqrt(t). The f32(...) constants are the system's
// single-precision values; all arithmetic is double precision.
#include "results/splash.h"

#include <algorithm>
#include <cmath>

namespace kv {

SplashLimit splash_limit(const SplashLimitInputs& in) {
    SplashLimit l;
    const double C = in.contact, Fa = in.face, Fmax = in.force, Tg = in.thickness;
    // Force against contact.
    const double r = std::pow(Fmax / C, 1.0 / Fmax);
    l.kF = std::min(1.5, std::max(0.7, std::pow(r, r)));
    // Contact against face.
    l.q = std::pow(C / Fa, 1.0 / Fa);
    l.C1 = std::sqrt(l.kF) * C;
    l.Dref = 3.25 * std::sqrt(Tg) * std::sqrt(l.kF * l.q);
    l.Dlim = std::max(1.15, std::sqrt(l.kF / l.q)) * l.C1;
    if (l.Dref > l.Dlim) {
        if (in.sheets >= 3) {
            double x = std::min(f32(1.3), l.Dref / l.Dlim);
            if (x > f32(1.15)) x = f32(1.15) + (x - f32(1.15)) * (x - f32(1.15));
            l.Dref = l.Dlim * std::pow(x, f32(0.618));
            l.C1 = l.C1 * std::pow(std::max(1.0, in.shoulder / l.C1), f32(0.618));
        } else {
            l.Dref = l.Dlim;
        }
    }
    // Current.
    const double I = std::max(f32(0.1), std::max(0.0, in.current));
    const double A = std::max(2.5, Tg * in.sheets) * Fmax;
    const double g = std::pow(std::exp(A / I) * Fmax / I, 1.0 / std::sqrt(A * I));
    l.kI = std::min(f32(1.05), std::max(f32(0.95), g));
    const double iref = 11.5 * std::log(std::max(2.0, Fa)) - 2.0;
    if (I > iref - 0.001)
        l.kI = std::max(f32(0.95), l.kI / std::pow(f32(1.03), I + 1.0 - iref));
    else if (I < iref - 2.0 + 0.001)
        l.kI = std::min(f32(1.05), l.kI * std::pow(f32(1.03), iref - 1.0 - I));
    // Nugget.
    l.kD = std::min(f32(1.3), std::max(1.0, in.nugget / std::max(2.5 * std::sqrt(Tg), l.C1)));
    if (l.kD > f32(1.03)) l.kD = f32(1.03) + std::pow(l.kD - f32(1.03), 3);
    // Force.
    l.h = f32(0.8913) * std::pow(std::fabs(std::fabs(Fmax) - 0.2), f32(0.1047));
    if (l.h > 1.0) l.h = std::sqrt(l.h);
    l.a = l.kI * f32(0.99) * std::sqrt(l.kD) * l.h;
    if (Fa < 3.0) l.a = l.a * std::pow(Fa / 3.0, 0.25);
    l.a = l.a * (1.0 + f32(0.03) * in.splash_factor);
    // Gap.
    l.kG = std::min(f32(1.3), std::max(1.0, std::max(0.0, in.gap) / 10.0 + 1.0));
    if (l.kG > f32(1.03)) l.kG = f32(1.03) + std::pow(l.kG - f32(1.03), 3);
    // The limit between the contact and the reference size.
    const double b = l.a * l.kG;
    l.D2 = f32(0.95) * b * l.Dref;
    l.C2 = f32(0.95) * b * l.C1;
    const double e = std::pow(l.D2, f32(0.3)) / (l.C2 + l.D2);
    l.Lim = e * l.C2 + (1.0 - e) * l.D2;
    return l;
}

int electrode_melt_threshold(int elements) {
    const float v = 0.01f * static_cast<float>(elements) - 1.0f;
    return std::max(9, static_cast<int>(v));
}

} // namespace kv
