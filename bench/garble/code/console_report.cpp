// console_report.cpp — impression d'un rapport de mesures sur la console (cadres, unités, signes).
// Sample program for the garbled-text evaluation: code with signs and box drawing in its strings
// and comments, as console tools of the DOS era and their successors write them.
//
// ┌──────────────┬──────────┬──────────┐
// │ capteur      │ valeur   │ unité    │
// ├──────────────┼──────────┼──────────┤
// │ température  │ 21,5     │ °C       │
// │ pression     │ 1013     │ hPa      │
// └──────────────┴──────────┴──────────┘
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace report {

// Les caractères du cadre : simple ou double trait.
struct Frame {
    const char* h;      // ─ ou ═
    const char* v;      // │ ou ║
    const char* tl;     // ┌ ╔
    const char* tr;     // ┐ ╗
    const char* bl;     // └ ╚
    const char* br;     // ┘ ╝
    const char* left;   // ├ ╠
    const char* right;  // ┤ ╣
    const char* top;    // ┬ ╦
    const char* bottom; // ┴ ╩
    const char* cross;  // ┼ ╬
};

constexpr Frame kSingle{"─", "│", "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "┼"};
constexpr Frame kDouble{"═", "║", "╔", "╗", "╚", "╝", "╠", "╣", "╦", "╩", "╬"};
// Mixed frames: double outside, single inside (╒═╤═╕ / ╞═╪═╡ / ╘═╧═╛).
constexpr Frame kMixed{"═", "│", "╒", "╕", "╘", "╛", "╞", "╡", "╤", "╧", "╪"};

struct Measure {
    std::string name;
    double value;
    const char* unit;  // °C, %, hPa, m/s, µs, Ω, ‰
};

// Trace une ligne horizontale de la largeur des colonnes.
static void rule(const Frame& f, const std::vector<int>& widths, const char* l, const char* m, const char* r)
{
    std::fputs(l, stdout);
    for (size_t i = 0; i < widths.size(); ++i) {
        for (int k = 0; k < widths[i] + 2; ++k)
            std::fputs(f.h, stdout);
        std::fputs(i + 1 < widths.size() ? m : r, stdout);
    }
    std::fputc('\n', stdout);
}

void print(const std::vector<Measure>& rows, const Frame& f = kSingle)
{
    const std::vector<int> widths{14, 10, 6};
    rule(f, widths, f.tl, f.top, f.tr);
    std::printf("%s %-14s%s %10s%s %-6s%s\n", f.v, "capteur", f.v, "valeur", f.v, "unité", f.v);
    rule(f, widths, f.left, f.cross, f.right);
    for (const Measure& m : rows)
        std::printf("%s %-14s%s %10.2f%s %-6s%s\n", f.v, m.name.c_str(), f.v, m.value, f.v, m.unit, f.v);
    rule(f, widths, f.bl, f.bottom, f.br);
}

// Barre de progression : ■■■■■∙∙∙∙∙ 50 % ou ▓▓▓▓░░░░ selon le terminal.
std::string bar(int done, int total, bool dos = false)
{
    const int width = 20;
    const int full = total ? done * width / total : 0;
    std::string out;
    for (int i = 0; i < width; ++i)
        out += i < full ? (dos ? "▓" : "■") : (dos ? "░" : "∙");
    return out;
}

// Statistiques : moyenne, écart type (σ), minimum et maximum ; √ de la variance.
struct Stats {
    double mean = 0, sigma = 0, min = 0, max = 0;
};

Stats stats(const std::vector<double>& v)
{
    Stats s;
    if (v.empty())
        return s;
    s.min = s.max = v[0];
    for (double x : v) {
        s.mean += x;
        s.min = std::min(s.min, x);
        s.max = std::max(s.max, x);
    }
    s.mean /= double(v.size());
    double sum = 0;  // Σ (x − x̄)²
    for (double x : v)
        sum += (x - s.mean) * (x - s.mean);
    s.sigma = std::sqrt(sum / double(v.size()));
    return s;
}

void printStats(const Stats& s)
{
    std::printf("x̄ = %.2f ± %.2f (σ)\n", s.mean, s.sigma);
    std::printf("min ≤ x ≤ max : %.1f … %.1f\n", s.min, s.max);
    std::printf("√σ² = %.3f; Δ = %.1f\n", s.sigma, s.max - s.min);
}

// Prix et monnaies : € 12,50 ; £ 9.99 ; ¥ 1 200 ; ¢ 75 ; ¤ pour « monnaie inconnue ».
const char* currencySign(const std::string& code)
{
    if (code == "EUR") return "€";
    if (code == "GBP") return "£";
    if (code == "JPY") return "¥";
    if (code == "RUB") return "₽";
    if (code == "UAH") return "₴";
    if (code == "USD") return "$";
    return "¤";  // signe monétaire générique
}

// Numérotation des pièces : № 1, № 2 … ; paragraphe § 3, alinéa ¶ 2.
std::string numbered(int n) { return "№ " + std::to_string(n); }

// Flèches du menu : ← précédent, → suivant, ↑ ↓ pour déplacer, ⇒ pour valider.
const char* arrow(int key)
{
    switch (key) {
    case 0: return "←";
    case 1: return "→";
    case 2: return "↑";
    case 3: return "↓";
    default: return "⇒";
    }
}

// Listes à puces : • élément, · sous-élément, ► choix actif, ▲ ▼ tri.
void bullets(const std::vector<std::string>& items, int active)
{
    for (size_t i = 0; i < items.size(); ++i)
        std::printf("%s %s\n", int(i) == active ? "►" : "•", items[i].c_str());
    std::puts("  · (tri : ▲ croissant, ▼ décroissant)");
}

// Conversion d'unités : °F = °C × 9⁄5 + 32 ; 1″ = 2,54 cm ; ½ ¼ ¾ ; m² et m³.
double toFahrenheit(double c) { return c * 9.0 / 5.0 + 32.0; }

void units()
{
    std::printf("%.1f °C = %.1f °F\n", 21.5, toFahrenheit(21.5));
    std::puts("surface : 12 m², volume : 3 m³, densité : 1 g/cm³");
    std::puts("½ + ¼ = ¾ ; 5 ‰ = 0,5 % ; 10 µs ; 220 Ω ; 90° ≠ 45°");
    std::puts("a ≈ b, x ≥ 0, y ≤ 1, n → ∞, ∑ aᵢ, ∏ bᵢ, ∫ f(x) dx");
}

}  // namespace report

int main()
{
    using namespace report;
    std::vector<Measure> rows{{"température", 21.5, "°C"}, {"humidité", 48, "%"},
                              {"pression", 1013.2, "hPa"}, {"vent", 3.4, "m/s"},
                              {"résistance", 220, "Ω"}, {"latence", 12.5, "µs"}};
    print(rows);
    print(rows, kDouble);
    print(rows, kMixed);
    std::printf("%s 50 %%\n", bar(5, 10).c_str());
    std::printf("%s 75 %%\n", bar(3, 4, true).c_str());
    printStats(stats({20.1, 21.5, 22.0, 19.8, 23.4}));
    std::printf("%s 12,50 — %s 9.99 — %s 1200\n", currencySign("EUR"), currencySign("GBP"), currencySign("JPY"));
    std::printf("%s, %s, %s\n", numbered(1).c_str(), numbered(2).c_str(), numbered(42).c_str());
    std::printf("%s précédent  %s suivant  %s valider\n", arrow(0), arrow(1), arrow(4));
    bullets({"Ouvrir", "Enregistrer", "Quitter"}, 1);
    units();
    return 0;
}
