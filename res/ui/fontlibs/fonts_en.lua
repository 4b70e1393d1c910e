-- The English font library every movie draws its texts from (the translator names it "fonts_en"): the
-- system's DejaVu Sans, which also stands in for every font name the font map gives.
movie = {width = 1, height = 1, frameRate = 30}
fonts = {"DejaVu Sans"}
