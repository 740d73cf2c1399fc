#include "tests/sound/pitchtrack.h"

#include "game/sound/timerdivisor.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Where the wave crossed from sample i - 1 to sample i. A rounded step that
// falls a fraction a of a sample before sample i leaves 1 - a^2 of the full
// level, on the old side, in the sample before and 1 - (1 - a)^2, on the
// new side, in sample i; of the two, the one farther from the step gives a
// the more precisely.
double EdgeBefore(int i, double before, double after, double amplitude)
{
    const double left = std::min(1.0, std::abs(before) / amplitude);
    const double right = std::min(1.0, std::abs(after) / amplitude);
    const double a = left < right ? std::sqrt(1.0 - left) : 1.0 - std::sqrt(1.0 - right);
    return i - a;
}

std::optional<int> NearestCandidate(double hz, const std::vector<double>& candidates)
{
    int best = -1;
    for (int k = 0; k < int(candidates.size()); ++k)
        if (best < 0 || std::abs(candidates[k] - hz) < std::abs(candidates[best] - hz))
            best = k;
    if (best < 0)
        return std::nullopt;
    double gap = INFINITY;
    if (best > 0)
        gap = std::min(gap, std::abs(candidates[best] - candidates[best - 1]));
    if (best + 1 < int(candidates.size()))
        gap = std::min(gap, std::abs(candidates[best] - candidates[best + 1]));
    if (std::isinf(gap))
        gap = candidates[best];
    if (std::abs(hz - candidates[best]) > gap / 4)
        return std::nullopt;
    return best;
}

} // namespace

std::vector<TTrackedTone> TrackTones(const std::vector<std::int16_t>& samples, int sampleRate,
    double amplitude, const std::vector<double>& candidates)
{
    std::vector<TTrackedTone> tones;
    std::optional<double> lastEdge;
    for (int i = 1; i < int(samples.size()); ++i) {
        const int before = samples[i - 1];
        const int after = samples[i];
        if (before == 0 || after == 0) {
            lastEdge.reset(); // silence: the next half cycle starts afresh
            continue;
        }
        if ((before > 0) == (after > 0))
            continue;
        const double edge = EdgeBefore(i, before, after, amplitude);
        if (lastEdge) {
            const double hz = sampleRate / (2.0 * (edge - *lastEdge));
            if (const std::optional<int> index = NearestCandidate(hz, candidates)) {
                if (!tones.empty() && tones.back().Index == *index)
                    tones.back().LastEdge = edge;
                else
                    tones.push_back({ *index, *lastEdge, edge });
            }
        }
        lastEdge = edge;
    }
    return tones;
}

std::vector<double> WhistlePitches()
{
    std::vector<double> pitches;
    for (int n = 200; n >= 70; --n)
        pitches.push_back(TimerFrequency(TimerDivisor(n * 20)));
    return pitches;
}

QString WhistleFault(const std::vector<TTrackedTone>& tones)
{
    bool whole = tones.size() == WhistlePitches().size();
    QStringList heard;
    for (int k = 0; k < int(tones.size()); ++k) {
        whole = whole && tones[k].Index == k;
        heard << QString::number(tones[k].Index);
    }
    if (whole)
        return {};
    return QStringLiteral("%1 tones heard: %2").arg(tones.size()).arg(heard.join(QLatin1Char(' ')));
}
