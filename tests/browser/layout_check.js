// Injected into a copy of the page by check_page.py (the page itself runs no script): checks its layout as the
// browser drew it and leaves what it found as JSON in a pre element, layout-check.
//  - no two texts of a chart overlap, and none is cut by its chart's edge;
//  - no text is drawn smaller than 11 CSS px (an SVG's text by the scale it is drawn at);
//  - a box wider than the screen, which scrolls sideways, shows the hint that it does.
(function () {
  for (const details of document.querySelectorAll("details")) details.open = true;
  const problems = [];
  const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
                            Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
  let texts = 0;
  for (const svg of document.querySelectorAll("svg")) {
    const box = svg.getBoundingClientRect();
    const labels = [...svg.querySelectorAll("text")].map(t => ({t, r: t.getBoundingClientRect()}));
    for (const {t, r} of labels) {
      texts++;
      const size = parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a;
      if (size < 11) problems.push(`${svg.id}: "${t.textContent}" at ${size.toFixed(1)} px`);
      if (r.left < box.left - 0.5 || r.right > box.right + 0.5) problems.push(`${svg.id}: "${t.textContent}" cut`);
    }
    for (let i = 0; i < labels.length; i++)
      for (let j = i + 1; j < labels.length; j++)
        if (overlap(labels[i].r, labels[j].r))
          problems.push(`${svg.id}: "${labels[i].t.textContent}" over "${labels[j].t.textContent}"`);
  }
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node; (node = walker.nextNode());) {
    const element = node.parentElement;
    if (!node.textContent.trim() || element.closest("svg, script, title") || !element.offsetParent) continue;
    texts++;
    const size = parseFloat(getComputedStyle(element).fontSize);
    if (size < 11) problems.push(`"${node.textContent.trim().slice(0, 20)}" at ${size} px`);
  }
  for (const scroll of document.querySelectorAll(".scroll")) {
    if (!scroll.offsetParent) continue;
    const hint = scroll.previousElementSibling;
    if (scroll.scrollWidth > scroll.clientWidth + 1 && !(hint && hint.classList.contains("hint") && hint.offsetParent))
      problems.push(`a box wider than the screen with no hint: ${scroll.firstElementChild.id}`);
  }
  const result = {problems, texts, background: getComputedStyle(document.body).backgroundColor,
                  width: document.documentElement.clientWidth,
                  overflow: document.documentElement.scrollWidth > document.documentElement.clientWidth + 1};
  const pre = document.createElement("pre");
  pre.id = "layout-check";
  pre.textContent = JSON.stringify(result);
  document.body.appendChild(pre);
})();
