// Uplatch's configuration file (Uplatch.dat) and the update-information file fetched from the
// server: any text to the parsers and to the decisions taken from them.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "UplatchConfig.h"
#include "UplatchFreshness.h"
#include "UplatchInfoFile.h"
#include "UplatchVersionOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    TUplatchConfig config;
    config.Parse(text);
    for (const QString& key : {uplkey::Title, uplkey::ExeName, uplkey::InfoURLPath,
                               uplkey::InfoURLName, uplkey::TrustedKeys})
        IsWebAddress(config.Value(key));

    const TInfoFile info = ParseInfoFile(text);
    const QList<TInfoSection>& sections = info.Sections;
    FreshnessFactsOf(info);
    for (const TInfoSection& s : sections) {
        const QString name = SafeLocalFileName(s.Value(QStringLiteral("FileName")));
        // A name it accepts never leaves the download folder.
        if (name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
            name == QLatin1String("."))
            std::abort();
        InstalledVersionFrom(s.Value(QStringLiteral("AppliesToVersions")));
        const TInstallerFacts facts = InstallerFactsOf(s);
        if (facts.Complete() && (facts.Sha256.size() != 32 || facts.Size < 0))
            std::abort();
        CompareVersions(facts.Version, QStringLiteral("3.0.2.2561"));
    }
    const TOffer offer = SelectOffer(sections, QStringLiteral("3.0.2"), QStringLiteral("1.0"));
    if (offer.kind != TOffer::None && (offer.section < 0 || offer.section >= sections.size()))
        std::abort();
    PercentDone(qint64(size) * 7, qint64(size) - 3);
    return 0;
}
