// Fuzz target: the pedigree exchange files. The bytes are read as a
// ".W60" file as they stand, as the body of one with a valid control record,
// and as a plain file; a refused file names why and gives no record. The
// records are taken into a pigeon table of their own: every stored bird has
// a ring, fields within their widths, and a second import of the same
// records changes nothing.

#include "core/Schema.h"
#include "fuzz/FuzzSupport.h"
#include "pedigree/Uitwisseling.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"

namespace {

db::Dataset& Duiven() {
    static db::Dataset* ds = [] {
        core::CreateTable(fuzzsupport::ScratchFolder(), QStringLiteral("Duiven.db"));
        auto* d = new db::Dataset;
        d->SetDatabaseName(fuzzsupport::ScratchFolder());
        d->SetTableName(QStringLiteral("Duiven.db"));
        d->Open();
        return d;
    }();
    return *ds;
}

void Controleer(const pedigree::UitwisselInhoud& in) {
    if (!in.ok) {
        FUZZ_CHECK(!in.fout.isEmpty());
        FUZZ_CHECK(in.records.empty());
        return;
    }
    for (const QByteArray& r : in.records) FUZZ_CHECK(r.size() == pedigree::kRecordLengte);
}

void Importeer(const std::vector<QByteArray>& alle) {
    const std::vector<QByteArray> records(alle.begin(), alle.begin() + std::min<size_t>(alle.size(), 40));
    db::Dataset& d = Duiven();
    {
        db::Transaction leeg({&d});
        for (d.First(); !d.IsEmpty(); d.First()) d.Delete();
        leeg.Commit();
    }
    try {
        pedigree::ImporteerRecords(d, records, text::CodePage::Cp1252);
    } catch (const std::exception&) {
        return;   // refused whole
    }
    for (d.First(); !d.Eof(); d.Next()) {
        FUZZ_CHECK(!d.FieldByName(QStringLiteral("DuifRing")).AsString().isEmpty());
        FUZZ_CHECK(d.FieldByName(QStringLiteral("Duifnaam")).AsString().size() <= 20);
        for (int i = 1; i <= 10; ++i) FUZZ_CHECK(d.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString().isEmpty());
    }
    const pedigree::ImportUitslag tweede = pedigree::ImporteerRecords(d, records, text::CodePage::Cp1252);
    FUZZ_CHECK(tweede.toegevoegd == 0 && tweede.aangevuld == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    const QByteArray sleutel = "12345678";
    Controleer(pedigree::LeesW60Bytes(bytes, sleutel));
    const QByteArray controle = sleutel.leftJustified(pedigree::kRecordLengte, ' ') + "\r\n";
    const pedigree::UitwisselInhoud w60 =
        pedigree::LeesW60Bytes(pedigree::Versleutel(controle + bytes, pedigree::MaakSleutel(sleutel)), sleutel);
    Controleer(w60);
    const pedigree::UitwisselInhoud plat = pedigree::LeesPlatBytes(bytes);
    Controleer(plat);
    Importeer(w60.ok ? w60.records : plat.records);
    return 0;
}
