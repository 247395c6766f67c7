#!/usr/bin/env python3
"""Kassenbon und Lagerliste im Stil alter DOS-Programme (Rahmen, Schattierung, Sonderzeichen).

Sample program for the garbled-text evaluation: German, Spanish and Italian comments, and the
signs and box drawing such tools print.
"""
import datetime
import math

# Rahmenzeichen der Codepage 437/866: einfach, doppelt, gemischt.
EINFACH = dict(h='─', v='│', ol='┌', or_='┐', ul='└', ur='┘', ml='├', mr='┤', mo='┬', mu='┴', mm='┼')
DOPPELT = dict(h='═', v='║', ol='╔', or_='╗', ul='╚', ur='╝', ml='╠', mr='╣', mo='╦', mu='╩', mm='╬')
GEMISCHT = dict(h='─', v='║', ol='╓', or_='╖', ul='╙', ur='╜', ml='╟', mr='╢', mo='╥', mu='╨', mm='╫')
SCHATTEN = '░▒▓█'
BLOCK_OBEN, BLOCK_UNTEN, BLOCK_LINKS, BLOCK_RECHTS = '▀', '▄', '▌', '▐'

# Währungen: Symbol vor oder nach dem Betrag (€ nach deutscher Sitte dahinter).
WAEHRUNG = {'EUR': ('€', False), 'USD': ('$', True), 'GBP': ('£', True), 'JPY': ('¥', True),
            'CHF': ('Fr.', True), 'RUB': ('₽', False), 'XXX': ('¤', True)}


def betrag(wert, code='EUR'):
    """Formatiert einen Betrag: 1.234,50 € oder £ 1,234.50."""
    zeichen, vorn = WAEHRUNG.get(code, WAEHRUNG['XXX'])
    text = '{:,.2f}'.format(wert)
    if not vorn:
        text = text.replace(',', ' ').replace('.', ',').replace(' ', '.')
        return text + ' ' + zeichen
    return zeichen + ' ' + text


def rahmen(zeilen, breite, stil=EINFACH):
    """Zeichnet einen Kasten um die Zeilen:

        ╔══════════╗
        ║ Kassenbon║
        ╚══════════╝
    """
    s = stil
    out = [s['ol'] + s['h'] * breite + s['or_']]
    for z in zeilen:
        out.append(s['v'] + z.ljust(breite)[:breite] + s['v'])
    out.append(s['ul'] + s['h'] * breite + s['ur'])
    return '\n'.join(out)


def tabelle(kopf, daten, stil=EINFACH):
    """Tabelle mit Kopfzeile; Spaltenbreite nach dem längsten Eintrag.

    ┌───────┬──────┐
    │ Menge │ Preis│
    ├───────┼──────┤
    │ 2 ×   │ 3,50 │
    └───────┴──────┘
    """
    s = stil
    breiten = [max(len(str(z[i])) for z in [kopf] + daten) + 2 for i in range(len(kopf))]

    def linie(links, mitte, rechts):
        return links + mitte.join(s['h'] * b for b in breiten) + rechts

    def zeile(werte):
        return s['v'] + s['v'].join(' ' + str(w).ljust(b - 1) for w, b in zip(werte, breiten)) + s['v']

    out = [linie(s['ol'], s['mo'], s['or_']), zeile(kopf), linie(s['ml'], s['mm'], s['mr'])]
    out += [zeile(z) for z in daten]
    out.append(linie(s['ul'], s['mu'], s['ur']))
    return '\n'.join(out)


def fortschritt(anteil, breite=30):
    """Fortschrittsbalken: ████████▒▒▒▒░░░░ 45 %"""
    voll = int(anteil * breite)
    return '█' * voll + '░' * (breite - voll) + ' %d %%' % round(anteil * 100)


# Lista de la compra (es): cantidad × precio unitario = importe; IVA 21 %.
COMPRA = [('Café molido', 2, 3.45), ('Jamón serrano', 1, 12.90), ('Aceite de oliva', 3, 6.25),
          ('Queso manchego', 1, 8.75), ('Pan de año', 4, 0.95)]
IVA = 0.21


def ticket(articulos):
    """Devuelve las líneas del ticket: «2 × Café molido ….. 6,90 €»."""
    lineas = []
    total = 0.0
    for nombre, cantidad, precio in articulos:
        importe = cantidad * precio
        total += importe
        lineas.append('%d × %-18s %s' % (cantidad, nombre, betrag(importe)))
    lineas.append('─' * 32)
    lineas.append('Base imponible %17s' % betrag(total))
    lineas.append('IVA %d %% %24s' % (IVA * 100, betrag(total * IVA)))
    lineas.append('═' * 32)
    lineas.append('TOTAL %26s' % betrag(total * (1 + IVA)))
    return lineas


# Magazzino (it): quantità, prezzo, unità di misura; le righe sotto la scorta minima hanno ▲.
MAGAZZINO = [('Viti M4 × 20', 1500, 'pz', 0.03), ('Cavo 2,5 mm²', 120, 'm', 0.85),
             ('Tubo Ø 16', 40, 'm', 1.20), ('Vernice 0,75 ℓ', 8, 'pz', 14.50)]
SCORTA_MINIMA = 50


def inventario(righe):
    """Righe dell'inventario con il segno ▲ accanto alle quantità sotto la scorta."""
    out = []
    for n, (nome, quantita, unita, prezzo) in enumerate(righe, 1):
        segno = '▲' if quantita < SCORTA_MINIMA else ' '
        out.append('№ %-3d %-16s %6d %-2s %s %s' % (n, nome, quantita, unita, segno, betrag(prezzo)))
    return out


def wetter(temperatur, feuchte, druck, wind_grad):
    """Wetterzeile: 21,5 °C · 48 % · 1013 hPa · Wind ↗ 45°."""
    pfeile = '↑↗→↘↓↙←↖'
    pfeil = pfeile[int((wind_grad % 360 + 22.5) // 45) % 8]
    return '%.1f °C · %d %% · %d hPa · Wind %s %d°' % (temperatur, feuchte, druck, pfeil, wind_grad)


def statistik(werte):
    """Mittelwert x̄, Standardabweichung σ, Bereich [min … max]; √ und ² wie im Lehrbuch."""
    n = len(werte)
    mittel = sum(werte) / n
    sigma = math.sqrt(sum((x - mittel) ** 2 for x in werte) / n)
    return 'n = %d, x̄ = %.2f ± %.2f, Bereich %s … %s, σ² = %.3f' % (n, mittel, sigma, min(werte), max(werte),
                                                                    sigma ** 2)


def menue(eintraege, aktiv):
    """Menü mit Markierung: ► aktiver Eintrag, • andere, ∙ deaktivierte."""
    out = []
    for i, (text, an) in enumerate(eintraege):
        marke = '►' if i == aktiv else ('•' if an else '∙')
        out.append(' %s %s' % (marke, text))
    return out


SONDERZEICHEN = '± × ÷ ≈ ≠ ≤ ≥ ∞ √ ∑ ∆ ° ‰ µ ¼ ½ ¾ ² ³ § ¶ © ® ™ € £ ¥ ¢ ¤ № • · ∙ ■ □ ▲ ▼ ► ◄ ← → ↑ ↓ ↔'

if __name__ == '__main__':
    heute = datetime.date.today().strftime('%d.%m.%Y')
    print(rahmen(['  Kassenbon vom ' + heute, '  Filiale № 17, Kasse 3'], 34, DOPPELT))
    print('\n'.join(ticket(COMPRA)))
    print(tabelle(('Nr.', 'Artikel', 'Menge', 'Preis'),
                  [(i, a, '%d ×' % m, betrag(p)) for i, (a, m, p) in enumerate(COMPRA, 1)]))
    print(tabelle(('Artikel', 'Menge'), [(a, m) for a, m, _p in COMPRA], GEMISCHT))
    print('\n'.join(inventario(MAGAZZINO)))
    print(wetter(21.5, 48, 1013, 45))
    print(statistik([20.1, 21.5, 22.0, 19.8, 23.4]))
    print('\n'.join(menue([('Öffnen', True), ('Speichern', True), ('Drucken …', False), ('Beenden', True)], 1)))
    for anteil in (0.0, 0.45, 1.0):
        print(fortschritt(anteil))
    print(SCHATTEN * 8)
    print(BLOCK_OBEN * 10 + '\n' + BLOCK_UNTEN * 10)
    print(SONDERZEICHEN)
