// selwick-cli moon: the Moon as it looks at a moment, as a PNG or SVG picture.
#include <QBuffer>
#include <QString>

#include <cctype>
#include <stdexcept>
#include <string>

#include "chart/MoonPicture.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/PlaceOptions.h"
#include "cli/ZoneOptions.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/SunMoonEquatorial.h"
#include "output/OutputFile.h"

namespace {

// The picture's side in pixels: by default, and the bounds --size takes (a
// smaller disc shows no phase; a larger one is 64 MB of pixels).
constexpr int kDefaultMoonSize = 256;
constexpr int kMinMoonSize = 16;
constexpr int kMaxMoonSize = 4096;

enum class MoonFormat { Png, Svg };

// The format by the file's extension (case ignored), with something before it.
MoonFormat MoonFormatFor(const std::string& path) {
    auto endsWith = [&](const char* extension) {
        const std::string ext = extension;
        if (path.size() <= ext.size()) return false;
        if (path[path.size() - ext.size() - 1] == '/') return false;
        for (std::size_t i = 0; i < ext.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - ext.size() + i])) != ext[i]) return false;
        return true;
    };
    if (endsWith(".png")) return MoonFormat::Png;
    if (endsWith(".svg")) return MoonFormat::Svg;
    throw CliError("cannot tell the format of '" + path + "': the file name must end in .png or .svg");
}

}  // namespace

int RunMoon(const std::vector<std::string>& args, const UtClock& now) {
    const CliOptions options(args, {"date", "hour", "minute", "tz", "zone", "place", "size", "out"}, {"ephemeris"});
    const std::string out = options.required("out");
    if (out.empty()) throw CliError("option --out needs a file name");
    const MoonFormat format = MoonFormatFor(out);
    const int size = ParseWholeNumber(options.value("size").value_or(std::to_string(kDefaultMoonSize)), kMinMoonSize,
                                      kMaxMoonSize, "size");

    // The moment as the position command takes it.
    ChartState state = MomentState(options, now);
    // The place only turns the picture: no horizon, and so no ephemeris, is needed for it.
    const std::optional<Place> place = ParsePlaceOption(options);
    // With the ephemeris, the Sun's and Moon's places come from its files too.
    SunMoonPlaces places;
    if (options.has("ephemeris")) {
        state.positionSource = OpenEphemeris();
        places = [folder = ephemeris::EphemerisFolder()](const ChartState&, double jdUt) {
            return ephemeris::SunMoonEquatorialAt(folder, jdUt);
        };
    }

    const MoonView view = MoonViewAt(state, place, places);
    QByteArray bytes;
    if (format == MoonFormat::Svg) {
        const std::string title = "The Moon on " + DateText({state.year, state.month, state.day}) +
                                  (place ? " at " + PlaceDisplayText(*place) : "");
        bytes = MoonSvg(view, size, QString::fromStdString(title));
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!MoonImage(view, size).save(&buffer, "PNG")) throw std::runtime_error("cannot make the PNG picture");
    }
    OutputFailure failure;
    if (!WriteOutputFile(out, bytes, &failure)) throw std::runtime_error(failure.message());
    return 0;
}
