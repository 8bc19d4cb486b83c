// Making an NFC-e ready to send must cost a few RSA signatures, and grow no faster than its items.
#include "authority/certificates.h"
#include "authority/schemas.h"
#include "figures/figures.h"
#include "sample_note/sample_note.h"
#include "sefaz/component.h"

// The figures of interest are the two ratios at the end, since they say more about the code than
// milliseconds tied to one machine.
int main()
{
    const authority::ClientCertificate shop;
    sefaz::TPdvNFe component;
    sefaz::TConfiguracoesNFe& settings = component.Configuracoes;
    settings.Geral.setSSLLib(sefaz::TSSLLib::libOpenSSL);
    settings.Geral.setIdCSC(u"1"_s);
    settings.Geral.setCSC(u"0123456789ABCDEF"_s);
    settings.Certificados.setDadosPFX(shop.pfx());
    settings.Certificados.setSenha(shop.password);
    settings.Arquivos.setPathSchemas(authority::schemasInUse().folder);
    settings.Arquivos.Salvar = false;

    // Clearing first keeps one note in the list, so a run signs and validates just the note it has
    // filled and not those of earlier runs.
    const auto prepare = [&](int items) {
        component.NotasFiscais.Clear();
        sample_note::fill(component.NotasFiscais.Add().NFe, 123, items);
        component.NotasFiscais.Assinar();
        component.NotasFiscais.Validar();
    };
    // Loaded outside the timed functions, so that the first figure holds the signature alone and
    // not the reading of the PFX.
    const sefaz::Certificate key = sefaz::Certificate::fromPfx(shop.pfx(), shop.password);
    // The medians come back in the order of the functions: bare signature, 20 items, 500 items.
    const auto times = figures::medianMilliseconds(
        {[&] { key.sign("a bare signature", nfe::dgstSHA1); }, [&] { prepare(20); }, [&] { prepare(500); }});

    figures::print("official_schemas", authority::schemasInUse().official);
    figures::print("rsa_ms", times[0]);
    figures::print("nfce20_ms", times[1]);
    figures::print("nfce500_ms", times[2]);
    figures::print("nfce20_over_rsa", times[1] / times[0]);
    // The larger note has 500 / 20 = 25 times the items, so a ratio up to 25 means growth no
    // faster than the items.
    figures::print("nfce500_over_nfce20", times[2] / times[1]);
}
