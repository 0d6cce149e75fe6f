// A joint post-processor for the tests: it counts its calls in its stored data ("appel n") and
// answers two form-feed-separated pages: the stored data it received, and the first line of the
// joints' text. Its texts are Windows-1252 ("é" is byte E9). Stored data "grand" give an answer
// longer than the program reads.
#include <string>

namespace {

std::string Bloc(const std::string& contenu)
{
    const std::string marque = "< d\xE9limstr A >";
    return marque + "\r\n" + contenu + marque + "\r\n";
}

std::string PremiereLigne(const std::string& t)
{
    const auto p = t.find("\r\n");
    return p == std::string::npos ? t : t.substr(0, p);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void postprocesseur(void*, char** p1, char** p2)
{
    static std::string reponse;
    const std::string donnees = *p1 ? *p1 : "";
    const std::string forces = *p2 ? *p2 : "";
    if (donnees == "grand") {
        // An answer without its NUL in the first 64 MiB.
        reponse.assign(std::size_t(64) * 1024 * 1024 + 1, 'x');
        *p1 = reponse.data();
        return;
    }
    int n = 0;
    if (donnees.rfind("appel ", 0) == 0)
        n = std::stoi(donnees.substr(6));
    const std::string listage = "donn\xE9"
                                "es re\xE7ues\t" +
                                (donnees.empty() ? std::string("(aucune)") : donnees) + "\r\n\f" +
                                "cl\xE9s\t" + PremiereLigne(forces) + "\r\n";
    reponse = Bloc("appel " + std::to_string(n + 1)) + Bloc(listage);
    // The answer lives in the library's own buffer.
    *p1 = reponse.data();
}
